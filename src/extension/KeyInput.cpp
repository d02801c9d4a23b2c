#include "extension/GuiState.h"
#include "extension/ModalWindows.h"
#include "extension/UWindow.h"

namespace hv::extension {

namespace {

constexpr std::size_t altKey = 18;

// The focus window; else the last shown modal child of the root; else the root.
UWindow* keyReceiver(URootWindow& root) {
    if (UWindow* focus = root.focusWindow())
        return focus;
    return topModalWindow(&root);
}

// Sends to the window and each ancestor until one answers true or a window is marked deleted.
template <class Send> bool upward(UWindow* window, Send send) {
    int depth = 0;
    for (UWindow* at = window; at && depth < maxTreeDepth; at = at->parentWindow(), ++depth) {
        if (at->pendingKill)
            return false;
        if (send(*at))
            return true;
    }
    return false;
}

} // namespace

bool URootWindow::keyEvent(uint8_t key, bool pressed, bool repeat) {
    UWindow* receiver = keyReceiver(*this);
    bool answered = false;
    if (!pressed)
        // A release has no virtual meaning: only the raw event goes up.
        answered = upward(receiver, [&](UWindow& w) { return w.rawKeyPressed(key, 3, false); });
    else if (!repeat)
        answered = upward(receiver, [&](UWindow& w) {
            return w.rawKeyPressed(key, 1, false) || (!w.pendingKill && w.virtualKeyPressed(key, false));
        });
    else
        answered = upward(receiver, [&](UWindow& w) { return w.virtualKeyPressed(key, true); });
    return answered || hasVisibleModal(this);
}

bool URootWindow::charTyped(const std::string& text) {
    UWindow* receiver = keyReceiver(*this);
    // With Alt held, typed text is an accelerator: only modal windows see it.
    const bool altHeld = guiState().keyDown[altKey] != 0;
    const bool answered = upward(receiver, [&](UWindow& w) {
        if (altHeld && !dynamic_cast<UModalWindow*>(&w))
            return false;
        return w.keyPressed(text);
    });
    return answered || hasVisibleModal(this);
}

} // namespace hv::extension
