/*
 * Turns pointer movement and button events into calls on the windows of the GUI tree. A move
 * stores the clamped position in the root, finds the window under it, and sends leave and enter
 * events along the tree before the move itself. A press updates the click count, may move the
 * focus, and then climbs from the target through its ancestors until one handles it. A release
 * climbs the same way with the count left by the last press. Handlers can destroy windows, so the
 * deletion mark is checked again between steps.
 */
#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/ModalWindows.h"
#include "extension/UWindow.h"
#include "extension/VirtualScreen.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hv::extension {

namespace r = offsets::RootWindow;

namespace {

// The window is the ancestor-or-self, within the walk limit.
bool isAncestorOrSelf(const UWindow* ancestor, const UWindow* window) {
    int depth = 0;
    for (const UWindow* at = window; at && depth < maxTreeDepth; at = at->parentWindow(), ++depth)
        if (at == ancestor)
            return true;
    return false;
}

// The first of `from` and its ancestors that `to` lies under; null when they share none.
UWindow* commonWindow(UWindow* from, UWindow* to) {
    // For two siblings under one parent, `from` itself fails the test and the parent passes, so
    // the parent is returned.
    int depth = 0;
    for (UWindow* at = from; at && depth < maxTreeDepth; at = at->parentWindow(), ++depth)
        if (isAncestorOrSelf(at, to))
            return at;
    return nullptr;
}

// The window and its ancestors up to, not including, `stop`, innermost first.
std::vector<UWindow*> chainBelow(UWindow* window, const UWindow* stop) {
    std::vector<UWindow*> chain;
    for (UWindow* at = window; at && at != stop && chain.size() < std::size_t{maxTreeDepth};
         at = at->parentWindow())
        chain.push_back(at);
    return chain;
}

// Sends the event to the window and then each ancestor, the point moved into each one's coordinates, until
// one answers true or a window is marked deleted.
template <class Send> bool bubble(UWindow* window, float x, float y, Send send) {
    int depth = 0;
    for (UWindow* at = window; at && depth < maxTreeDepth; at = at->parentWindow(), ++depth) {
        if (at->pendingKill)
            return false;
        if (send(*at, x, y))
            return true;
        // The layout offset turns the point into the parent's coordinates: 5,5 in a child laid out
        // at 20,10 becomes 25,15.
        x += at->layoutX;
        y += at->layoutY;
    }
    return false;
}

} // namespace

bool URootWindow::mouseMovedBy(float changeX, float changeY) {
    if (guiShowsCursor(this)) {
        const float scale = guiScale();
        // Changes come in screen pixels: at scale 2, a change of 10 moves the pointer by 5 GUI
        // units.
        mouseMoved(mouseX() + changeX / scale, mouseY() + changeY / scale);
    }
    return hasVisibleModal(this);
}

void URootWindow::mouseMoved(float x, float y) {
    const float scale = guiScale();
    // Rounded up so that a partial last unit stays reachable: 1366 pixels at scale 1.5 give 911
    // units.
    const float screenWidth = std::ceil(guiState().screenWidth / scale);
    const float screenHeight = std::ceil(guiState().screenHeight / scale);
    // The old position must be saved before the lines below overwrite it.
    setScriptValueAt(*this, r::prevMouseX, scriptValueAt<float>(*this, r::MouseX));
    setScriptValueAt(*this, r::prevMouseY, scriptValueAt<float>(*this, r::MouseY));
    // Clamped in screen space, then moved back into the root's own: with layoutX 100 and a width
    // of 800, the stored value runs from -100 to 700.
    setScriptValueAt(*this, r::MouseX, std::min(screenWidth, std::max(0.0f, x + layoutX)) - layoutX);
    setScriptValueAt(*this, r::MouseY, std::min(screenHeight, std::max(0.0f, y + layoutY)) - layoutY);
    setScriptValueAt(*this, r::bMouseMoved, uint32_t{1});

    float localX = 0.0f;
    float localY = 0.0f;
    UWindow* target = windowUnderMouse(localX, localY);
    UWindow* last = liveWindow(scriptValueAt<UObject*>(*this, r::lastMouseWindow));
    // The root's routing overrides its MouseMoved operation, so the root gets the plain event.
    auto sendMoved = [&] {
        if (target == this)
            UWindow::mouseMoved(localX, localY);
        else
            target->mouseMoved(localX, localY);
    };
    if (last == target) {
        sendMoved();
        return;
    }
    // Read before the leave events, so their handlers cannot change the mode used for this move.
    const uint8_t mode = scriptValueAt<uint8_t>(*topModalWindow(this), offsets::ModalWindow::focusMode);
    UWindow* common = nullptr;
    if (last) {
        common = commonWindow(last, target);
        for (UWindow* window : chainBelow(last, common))
            window->mouseLeftWindow();
        // From 3 up the focus is dropped on leaving; from 2 up it goes to the new target below.
        // Lower modes leave it alone.
        if (mode >= 3)
            setFocusWindow(nullptr);
    }
    // Stored before the enter events, so a move started by one of their handlers begins from the
    // new target.
    setScriptValueAt(*this, r::lastMouseWindow, static_cast<UObject*>(target));
    if (target != common) {
        const std::vector<UWindow*> entered = chainBelow(target, common);
        // The chain is innermost first, so walking it backwards enters outer windows before the
        // ones inside them.
        for (auto at = entered.rbegin(); at != entered.rend(); ++at)
            (*at)->mouseEnteredWindow();
    }
    if (mode >= 2)
        setFocusWindow(target);
    if (!target->pendingKill)
        sendMoved();
}

bool URootWindow::mouseButton(uint8_t button, bool pressed) {
    float x = 0.0f;
    float y = 0.0f;
    UWindow* target = windowUnderMouse(x, y);
    if (pressed) {
        if (!target->isSensitive())
            return hasVisibleModal(this);
        float timeout = scriptValueAt<float>(*this, r::multiClickTimeout);
        if (timeout <= 0.0f)
            timeout = 0.4f;
        const double clock = guiState().clock;
        // With a timeout of 0.4, presses at 10.0 and 10.3 seconds count 1 and 2; one at 10.8
        // starts again at 1.
        const bool again = target == lastClickWindow && button == lastClickButton &&
                           clock - lastClickTime < static_cast<double>(timeout);
        multiClickCount = again ? multiClickCount + 1 : 1;
        lastClickButton = button;
        lastClickTime = clock;
        lastClickWindow = target;
        setScriptValueAt(*this, r::clickCount, multiClickCount);
        if (target->rawMouseButtonPressed(x, y, button, 1))
            return true;
        // The raw handler may have destroyed the target, so the mark is checked before giving it
        // the focus.
        if (!target->pendingKill && target->isSelectable())
            setFocusWindow(target);
        const int32_t count = multiClickCount;
        if (bubble(target, x, y, [&](UWindow& w, float atX, float atY) {
                return w.mouseButtonPressed(atX, atY, button, count);
            }))
            return true;
    } else {
        if (target->rawMouseButtonPressed(x, y, button, 3))
            return true;
        const int32_t count = multiClickCount;
        if (bubble(target, x, y, [&](UWindow& w, float atX, float atY) {
                return w.mouseButtonReleased(atX, atY, button, count);
            }))
            return true;
    }
    return hasVisibleModal(this);
}

} // namespace hv::extension
