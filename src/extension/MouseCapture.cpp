/*
 * Keeps the mouse grab in a single slot on the root window, and clears the root's references that
 * still point at a given window.
 */
#include "core/ScriptValues.h"
#include "extension/UWindow.h"
#include "vm/offsets/Offsets.h"

#include <cstdint>

namespace hv::extension {

namespace r = offsets::RootWindow;

void UWindow::grabMouse() {
    if (URootWindow* root = rootWindow())
        setScriptValueAt<UObject*>(*root, r::grabbedWindow, this);
}

void UWindow::ungrabMouse() {
    URootWindow* root = rootWindow();
    // Only the current holder can release the grab, so a late call from an earlier holder leaves
    // the new one in place.
    if (root && scriptValueAt<UObject*>(*root, r::grabbedWindow) == this)
        setScriptValueAt<UObject*>(*root, r::grabbedWindow, nullptr);
}

void URootWindow::forgetWindow(const UWindow* window) {
    for (std::uint64_t slot : {r::FocusWindow, r::grabbedWindow, r::lastMouseWindow})
        if (scriptValueAt<UObject*>(*this, slot) == window)
            setScriptValueAt<UObject*>(*this, slot, nullptr);
    if (lastClickWindow == window)
        lastClickWindow = nullptr;
}

} // namespace hv::extension
