#include "extension/AcceleratorKey.h"
#include "extension/WindowNativeSupport.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <string>

// The window natives of keyboard focus, tab order and accelerator keys.
namespace hv::extension {

namespace {

using vm::readParameter;

// 1439: the accelerator key from a label; the nearest modal window rebuilds its table.
void setAcceleratorText(UObject* object, Frame& frame, void*) {
    const std::string text = readParameter<std::string>(frame);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    if (!window)
        return;
    setScriptValueAt(*window, offsets::Window::acceleratorKey, acceleratorKeyOf(text));
    if (UModalWindow* modal = window->modalWindow())
        setBoolAt(*modal, offsets::ModalWindow::bDirtyAccelerators, true);
}

URootWindow* rootOf(UObject* object) {
    const UWindow* window = ownWindow<UWindow>(object);
    return window ? window->rootWindow() : nullptr;
}

// 1440: the focus to a live window, or away for anything else; whether it went there.
void setFocus(UObject* object, Frame& frame, void* result) {
    UObject* target = readParameter<UObject*>(frame);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    vm::storeResult(result, window != nullptr && window->setFocusWindow(liveWindow(target)));
}

// 1441
void focusWindow(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    URootWindow* root = rootOf(object);
    vm::storeResult(result, static_cast<UObject*>(root ? root->focusWindow() : nullptr));
}

// 1442-1447: moves the focus along the tab order or to another tab group; the focus afterwards.
template <UWindow* (URootWindow::*Move)(int), int Direction>
void moveFocus(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    URootWindow* root = rootOf(object);
    if (root)
        (root->*Move)(Direction);
    vm::storeResult(result, static_cast<UObject*>(root ? root->focusWindow() : nullptr));
}

// 1448
void hasFocus(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    URootWindow* root = rootOf(object);
    vm::storeResult(result, root != nullptr && root->focusWindow() == object);
}

} // namespace

void registerWindowFocusNatives() {
    registerNative(1439, &setAcceleratorText);
    registerNative(1440, &setFocus);
    registerNative(1441, &focusWindow);
    registerNative(1442, &moveFocus<&URootWindow::moveTabFocus, 0>);
    registerNative(1443, &moveFocus<&URootWindow::moveTabFocus, 1>);
    registerNative(1444, &moveFocus<&URootWindow::moveTabFocus, 2>);
    registerNative(1445, &moveFocus<&URootWindow::moveTabFocus, 3>);
    registerNative(1446, &moveFocus<&URootWindow::focusFirst, 3>);
    registerNative(1447, &moveFocus<&URootWindow::focusFirst, 2>);
    registerNative(1448, &hasFocus);
}

} // namespace hv::extension
