/*
 * Handlers for script calls on modal windows and the root window. The ones written out here read
 * their parameters in order, close the list and only then look up the object, so the script's
 * parameters are consumed even when the object is of another kind and nothing is written. Settings
 * go straight into the root's script properties, where the drawing and input code can find them.
 */
#include "core/VectorMath.h"
#include "extension/ModalWindows.h"
#include "extension/WindowNativeSupport.h"
#include "extension/WindowResources.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <array>

// The natives of modal windows (focus mode, whether on top) and of the root window's settings.
namespace hv::extension {

namespace r = offsets::RootWindow;

namespace {

using vm::readParameter;

// 1501: whether this modal window is its root's top one.
void isCurrentModal(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    UModalWindow* modal = ownWindow<UModalWindow>(object);
    URootWindow* root = modal ? modal->rootWindow() : nullptr;
    // An object of another kind, or a modal window without a root, answers false.
    vm::storeResult(result, root != nullptr && topModalWindow(root) == modal);
}

// 1510: the edit cursor when given; nothing when left out.
void setEditCursor(UObject* object, Frame& frame, void*) {
    UObject* cursor = nullptr;
    // The flag tells a null passed on purpose from a parameter left out: the first clears the
    // cursor, the second keeps it.
    const bool given = readOptionalParameterGiven(frame, cursor);
    frame.endParameters();
    if (URootWindow* root = ownWindow<URootWindow>(object); root && given)
        setScriptValueAt(*root, r::defaultEditCursor, cursor);
}

// 1511: the five move cursors, each when given.
void setMoveCursors(UObject* object, Frame& frame, void*) {
    std::array<UObject*, 5> cursors{};
    std::array<bool, 5> given{};
    // Parameters keep their places: with only the first and third given, slots 0 and 2 change and
    // the others stay.
    for (size_t i = 0; i < cursors.size(); ++i)
        given[i] = readOptionalParameterGiven(frame, cursors[i]);
    frame.endParameters();
    URootWindow* root = ownWindow<URootWindow>(object);
    if (!root)
        return;
    // The slots act as references to the root's properties, so assigning to one writes through
    // although the array is const.
    const auto slots = moveCursorRefs(*root);
    for (size_t i = 0; i < slots.size(); ++i)
        if (given[i])
            slots[i] = cursors[i];
}

// 1514
void setRenderArea(UObject* object, Frame& frame, void*) {
    std::array<float, 4> area{};
    // All four are required and come in the order X, Y, width, height, which the indexes below
    // depend on.
    for (float& value : area)
        value = readParameter<float>(frame);
    frame.endParameters();
    if (URootWindow* root = ownWindow<URootWindow>(object)) {
        setScriptValueAt(*root, r::renderX, area[0]);
        setScriptValueAt(*root, r::renderY, area[1]);
        setScriptValueAt(*root, r::renderWidth, area[2]);
        setScriptValueAt(*root, r::renderHeight, area[3]);
    }
}

// 1515: the render area stays as it is.
void keepRenderArea(UObject*, Frame& frame, void*) {
    // The list is closed even though nothing changes, so the script goes on after the call at the
    // right place.
    frame.endParameters();
}

// 1516: the raw background texture and colour, each when given.
void setRawBackground(UObject* object, Frame& frame, void*) {
    UObject* texture = nullptr;
    Color color;
    // Texture and colour are independent: giving only the colour, with the texture skipped, leaves
    // the stored texture alone.
    const bool textureGiven = readOptionalParameterGiven(frame, texture);
    const bool colorGiven = readOptionalParameterGiven(frame, color);
    frame.endParameters();
    URootWindow* root = ownWindow<URootWindow>(object);
    if (!root)
        return;
    if (textureGiven)
        setScriptValueAt(*root, r::rawBackground, texture);
    if (colorGiven)
        setScriptValueAt(*root, r::rawColor, color);
}

// 1517
void setRawBackgroundSize(UObject* object, Frame& frame, void*) {
    // Two statements fix the order of reading; as arguments of one call, the two reads could run
    // in either order.
    const float width = readParameter<float>(frame);
    const float height = readParameter<float>(frame);
    frame.endParameters();
    if (URootWindow* root = ownWindow<URootWindow>(object)) {
        setScriptValueAt(*root, r::rawBackgroundWidth, width);
        setScriptValueAt(*root, r::rawBackgroundHeight, height);
    }
}

// 1521: both locks, each true when left out.
void lockMouse(UObject* object, Frame& frame, void*) {
    // A call without parameters locks both. Passing only false for the first unlocks movement but
    // still locks the buttons, so a full unlock needs two explicit false values.
    const bool move = readOptionalParameter<bool>(frame, true);
    const bool button = readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    if (URootWindow* root = ownWindow<URootWindow>(object)) {
        setBoolAt(*root, r::bMouseMoveLocked, move);
        setBoolAt(*root, r::bMouseButtonLocked, button);
    }
}

// 1523: the snapshot size, truncated toward zero and held to the int range.
void setSnapshotSize(UObject* object, Frame& frame, void*) {
    const float width = readParameter<float>(frame);
    const float height = readParameter<float>(frame);
    frame.endParameters();
    if (URootWindow* root = ownWindow<URootWindow>(object)) {
        // For example, 255.9 becomes 255 and -3.7 becomes -3.
        setScriptValueAt(*root, r::snapshotWidth, floatToIntSaturated(width));
        setScriptValueAt(*root, r::snapshotHeight, floatToIntSaturated(height));
    }
}

} // namespace

// The numbers must be the ones the compiled scripts call. Plain property access uses templates
// given a class and an offset; calls with several or optional values use the handlers above.
void registerRootWindowNatives() {
    // URootWindow::mouseMoved reads this byte from the top modal window to decide whether the
    // focus follows the pointer.
    registerNative(1500, &setProperty<UModalWindow, offsets::ModalWindow::focusMode, uint8_t>);
    registerNative(1501, &isCurrentModal);
    registerNative(1510, &setEditCursor);
    registerNative(1511, &setMoveCursors);
    registerNative(1512, &setFlagOrTrue<URootWindow, r::bRender>);
    registerNative(1513, &getProperty<URootWindow, r::bRender, bool>);
    registerNative(1514, &setRenderArea);
    registerNative(1515, &keepRenderArea);
    registerNative(1516, &setRawBackground);
    registerNative(1517, &setRawBackgroundSize);
    registerNative(1518, &setFlagOrTrue<URootWindow, r::bStretchRawBackground>);
    registerNative(1519, &setFlagOrTrue<URootWindow, r::bPositionalSound>);
    registerNative(1520, &getProperty<URootWindow, r::bPositionalSound, bool>);
    registerNative(1521, &lockMouse);
    registerNative(1522, &setFlagOrTrue<URootWindow, r::bCursorVisible>);
    registerNative(1523, &setSnapshotSize);
}

} // namespace hv::extension
