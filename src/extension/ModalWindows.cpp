/*
 * Decides which modal window is in front, counts the shown ones and finds the window that an
 * accelerator key belongs to. The front window is worked out from the root's children on each
 * call, whereas GuiState's count is kept up by visibilityChanged and gates keyboard input in the
 * host entries. Typed text that a modal window leaves unanswered becomes an accelerator search
 * below it while Alt is held.
 */
#include "extension/ModalWindows.h"

#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/WindowTree.h"
#include "vm/offsets/Offsets.h"

#include <cctype>

namespace hv::extension {

namespace o = offsets::Window;

namespace {

// Keys that stay down when the GUI opens: the mouse buttons, the axes and the wheel.
bool keptWhenGuiOpens(int key) {
    return key == 1 || key == 2 || key == 4 || (key >= 228 && key <= 231) || key == 236 || key == 237;
}

// A window counts as insensitive as soon as one ancestor is. The depth limit ends the walk even if
// the parent links form a loop.
bool sensitiveWithAncestors(const UWindow* window) {
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (!window->isSensitive())
            return false;
    return true;
}

// Searches depth first, the window before its children, so the first match in child order wins.
// The key must already be uppercase: an accelerator 'y' (121) is compared as 'Y' (89).
UWindow* findAcceleratorAt(UWindow* window, int key, int depth) {
    const int32_t accelerator = scriptValueAt<int32_t>(*window, o::acceleratorKey);
    if (accelerator >= 1 && accelerator <= 254 && std::toupper(accelerator) == key &&
        window->isSelectable() && window->isEffectivelyVisible() && sensitiveWithAncestors(window))
        return window;
    if (depth >= maxTreeDepth)
        return nullptr;
    UWindow* child = window->firstChildWindow();
    for (std::size_t count = 0; child && count < maxSiblings(); ++count, child = child->nextSiblingWindow()) {
        // Nested modal windows are left out with all they contain, so their accelerators do not
        // answer for the window around them.
        if (child->pendingKill || dynamic_cast<UModalWindow*>(child) || !sensitiveWithAncestors(child))
            continue;
        if (UWindow* found = findAcceleratorAt(child, key, depth + 1))
            return found;
    }
    return nullptr;
}

} // namespace

UWindow* topModalWindow(URootWindow* root) {
    // Later children lie in front, so the walk starts at the last one. The root itself is the
    // answer when no modal child is visible, which hasVisibleModal relies on.
    UWindow* child = root->lastChildWindow();
    for (std::size_t count = 0; child && count < maxSiblings(); ++count, child = child->prevSiblingWindow())
        if (dynamic_cast<UModalWindow*>(child) && child->isVisible())
            return child;
    return root;
}

bool hasVisibleModal(URootWindow* root) {
    return root && topModalWindow(root) != root;
}

bool isTopModal(const UWindow* window) {
    URootWindow* root = window ? window->rootWindow() : nullptr;
    return root && topModalWindow(root) == window;
}

bool guiShowsCursor(URootWindow* root) {
    return hasVisibleModal(root) && scriptBoolAt(*root, offsets::RootWindow::bCursorVisible);
}

UWindow* findAcceleratorWindow(UWindow* window, int key) {
    return window ? findAcceleratorAt(window, key, 0) : nullptr;
}

void UModalWindow::visibilityChanged(bool shown) {
    UWindow::visibilityChanged(shown);
    // A window outside a rooted tree is not counted.
    if (!parentWindow() || !rootWindow())
        return;
    GuiState& state = guiState();
    // Only the step from no modal window to the first clears held keys; opening a second one
    // leaves them alone.
    if (shown) {
        // Keys held while the GUI opened must not stay down in it.
        if (state.visibleModalCount <= 0)
            for (int key = 0; key < 256; ++key)
                if (!keptWhenGuiOpens(key))
                    state.keyDown[static_cast<size_t>(key)] = 0;
        ++state.visibleModalCount;
    } else if (state.visibleModalCount > 0) {
        // The guard above keeps the count from going below zero when a hide comes without a
        // counted show.
        --state.visibleModalCount;
    }
}

bool UModalWindow::keyPressed(const std::string& text) {
    const bool answered = UWindow::keyPressed(text);
    // The window's own handling comes first; an accelerator is tried only for text it did not
    // answer.
    if (answered || text.empty())
        return answered;
    constexpr size_t altKey = 18;
    if (!isTopModal(this) || !guiState().keyDown[altKey])
        return answered;
    // The cast matters because toupper is undefined for negative char values. Only the first
    // character selects the target, which then receives the whole text unchanged.
    if (UWindow* target = findAcceleratorWindow(this, std::toupper(static_cast<unsigned char>(text[0]))))
        return target->acceleratorKeyPressed(text);
    return answered;
}

} // namespace hv::extension
