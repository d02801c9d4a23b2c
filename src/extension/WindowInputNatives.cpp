#include "core/ObjectFlags.h"
#include "core/Vector.h"
#include "core/VectorMath.h"
#include "extension/GuiState.h"
#include "extension/VirtualScreen.h"
#include "extension/WindowNativeSupport.h"
#include "extension/WindowResources.h"
#include "extension/gc/UGC.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

// The window natives of the mouse grab and position, cursors, the key table, the shared graphics context and the
// projection of world locations.
namespace hv::extension {

namespace o = offsets::Window;

namespace {

using vm::readParameter;

URootWindow* rootOf(UWindow* window) {
    return window ? window->rootWindow() : nullptr;
}

// 1450 and 1451: the mouse goes to this window, or is let go when this window holds it.
template <void (UWindow::*Capture)()> void captureMouse(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (UWindow* window = ownWindow<UWindow>(object))
        (window->*Capture)();
}

// 1452: the mouse in this window's coordinates; 0 each without a window or a root.
void mousePosition(UObject* object, Frame& frame, void*) {
    float* outX = vm::readInPlace<float>(frame);
    float* outY = vm::readInPlace<float>(frame);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    const URootWindow* root = rootOf(window);
    float x = 0.0f, y = 0.0f;
    if (root)
        convertCoordinates(root, window, root->mouseX(), root->mouseY(), x, y);
    *outX = x;
    *outY = y;
}

// 1453: moves the mouse to a point of this window, as the host's mouse movement does.
void moveMouse(UObject* object, Frame& frame, void*) {
    const float x = readParameter<float>(frame);
    const float y = readParameter<float>(frame);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    if (URootWindow* root = rootOf(window)) {
        float rootX, rootY;
        convertCoordinates(window, root, x, y, rootX, rootY);
        root->mouseMoved(rootX, rootY);
    }
}

// 1454: the cursor; shadow and colour only when given, the hot spot always (-1 when left out).
void setDefaultCursor(UObject* object, Frame& frame, void*) {
    UObject* cursor = readParameter<UObject*>(frame);
    UObject* shadow = nullptr;
    const bool shadowGiven = readOptionalParameterGiven(frame, shadow);
    const float hotX = readOptionalParameter<float>(frame, -1.0f);
    const float hotY = readOptionalParameter<float>(frame, -1.0f);
    Color color;
    const bool colorGiven = readOptionalParameterGiven(frame, color);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    if (!window)
        return;
    setScriptValueAt(*window, o::defaultCursor, cursor);
    if (shadowGiven)
        setScriptValueAt(*window, o::defaultCursorShadow, shadow);
    setScriptValueAt(*window, o::defaultHotX, hotX);
    setScriptValueAt(*window, o::defaultHotY, hotY);
    if (colorGiven)
        setScriptValueAt(*window, o::defaultCursorColor, color);
}

// 1470: whether the key is held; uses no object.
void isKeyDown(UObject*, Frame& frame, void* result) {
    const auto key = readParameter<uint8_t>(frame);
    frame.endParameters();
    vm::storeResult(result, guiState().keyDown[key] != 0);
}

// The one graphics context handed to scripts, made on first use and tried again while it cannot be.
UGC* windowGC() {
    GuiState& state = guiState();
    if (!state.windowGC)
        if (UClass* cls = loadClassByName("Extension.GC"))
            state.windowGC = dynamic_cast<UGC*>(newObject(cls, findOrCreatePackage(Name("Transient")),
                                                          Name("WindowGC"), ObjectFlags::Transient));
    return state.windowGC;
}

// 1485: the shared graphics context, reset for this window at its place on the screen.
void getGC(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    UGC* gc = windowGC();
    if (UWindow* window = ownWindow<UWindow>(object); window && gc) {
        float x, y;
        window->absolutePosition(x, y);
        gc->resetFromWindow(window, x, y);
    }
    vm::storeResult(result, static_cast<UObject*>(gc));
}

// 1489: a world location through the host's projection into this window's coordinates; the screen centre
// when it is not in view. Whether it is.
void projectLocation(UObject* object, Frame& frame, void* result) {
    const auto location = readParameter<Vector>(frame);
    float* outX = vm::readInPlace<float>(frame);
    float* outY = vm::readInPlace<float>(frame);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    URootWindow* root = rootOf(window);
    const GuiState& state = guiState();
    if (!root || !state.projectHook) {
        vm::storeResult(result, false);
        return;
    }
    float sx = 0.0f, sy = 0.0f;
    const bool inView = state.projectHook(location, sx, sy);
    if (!inView) {
        sx = 0.5f * state.screenWidth;
        sy = 0.5f * state.screenHeight;
    }
    const float scale = guiScale();
    const int32_t px = floatToIntSaturated(sx / scale - root->layoutX);
    const int32_t py = floatToIntSaturated(sy / scale - root->layoutY);
    float ax, ay;
    window->absolutePosition(ax, ay);
    *outX = static_cast<float>(px) - (ax - root->layoutX);
    *outY = static_cast<float>(py) - (ay - root->layoutY);
    vm::storeResult(result, inView);
}

} // namespace

void registerWindowInputNatives() {
    registerNative(1450, &captureMouse<&UWindow::grabMouse>);
    registerNative(1451, &captureMouse<&UWindow::ungrabMouse>);
    registerNative(1452, &mousePosition);
    registerNative(1453, &moveMouse);
    registerNative(1454, &setDefaultCursor);
    registerNative(1470, &isKeyDown);
    registerNative(1485, &getGC);
    registerNative(1489, &projectLocation);
}

} // namespace hv::extension
