/*
 * Keeps the keyboard focus in one script-visible slot of the root window and moves it between
 * windows. The root's setFocusWindow is the only function here that writes that slot; tab moves,
 * group moves and validateFocus all go through it, so the old and new holders are told the same
 * way each time. Tab moves sort the members of a tab group by screen position and try them in
 * turn, falling back to a walk over the groups under the topmost modal window. Handlers run during
 * a change, so callers read the focus again afterwards.
 */
#include "core/ScriptValues.h"
#include "extension/ModalWindows.h"
#include "extension/UWindow.h"
#include "extension/WindowSounds.h"
#include "extension/WindowTree.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace hv::extension {

namespace o = offsets::Window;

namespace {

// The depth bound ends the walk even if the parent links form a loop. Ancestors beyond the bound
// are not asked and count as sensitive.
bool sensitiveWithAncestors(const UWindow* window) {
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (!window->isSensitive())
            return false;
    return true;
}

// Only the window itself has to be selectable, while insensitivity is inherited: one insensitive
// ancestor rules it out. Modal windows play no part here; canAcceptFocus adds that test.
bool focusable(const UWindow* window) {
    return window->isSelectable() && window->isEffectivelyVisible() && sensitiveWithAncestors(window);
}

// The nearest tab group among the window and its ancestors.
UWindow* tabGroupOf(UWindow* window) {
    // The walk starts at the window itself, so a tab group is its own group.
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (dynamic_cast<UTabGroupWindow*>(window))
            return window;
    return nullptr;
}

std::pair<float, float> positionOf(const UWindow* window) {
    std::pair<float, float> position;
    window->absolutePosition(position.first, position.second);
    return position;
}

// Orders tab positions; a NaN coordinate (script can write one) counts as after every finite one, so the
// order stays a strict weak one and the sort stays defined.
bool placedBefore(const std::pair<float, float>& a, const std::pair<float, float>& b) {
    // NaN and positive infinity share one key, so they tie and the stable sort keeps them in the
    // order they were collected.
    auto key = [](float v) { return std::isnan(v) ? std::numeric_limits<float>::infinity() : v; };
    return std::pair{key(a.first), key(a.second)} < std::pair{key(b.first), key(b.second)};
}

void playFocusSound(UWindow* window, std::uint64_t slot) {
    playWindowSound(window, scriptValueAt<UObject*>(*window, slot), window->soundVolume(), 1.0f);
}

} // namespace

// With modalCheck the window must belong to the topmost modal window itself; one that belongs to a
// modal window further down is refused.
bool canAcceptFocus(URootWindow* root, UWindow* window, bool modalCheck) {
    if (!window || !focusable(window))
        return false;
    return !modalCheck || window->modalWindow() == topModalWindow(root);
}

// Pairs compare by their first number, so rowMajor puts y first. Windows at (10, 50) and (200, 20)
// come out second, first by rows, but first, second by columns. The group leads the unsorted list
// only when it is selectable. Callers still test each member for focus.
std::vector<UWindow*> tabOrder(UWindow* group, bool rowMajor) {
    std::vector<UWindow*> members;
    if (group->isSelectable())
        members.push_back(group);
    collectTabMembers(group, members);
    std::vector<std::pair<std::pair<float, float>, UWindow*>> placed;
    for (UWindow* member : members) {
        auto [x, y] = positionOf(member);
        placed.push_back({rowMajor ? std::pair{y, x} : std::pair{x, y}, member});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return placedBefore(a.first, b.first); });
    // There is one placed entry per member, so the list is overwritten in place without resizing.
    for (size_t i = 0; i < placed.size(); ++i)
        members[i] = placed[i].second;
    return members;
}

// Script can reach the slot, so what it holds goes through liveWindow before it is used as a
// window.
UWindow* URootWindow::focusWindow() const {
    return liveWindow(scriptValueAt<UObject*>(*this, offsets::RootWindow::FocusWindow));
}

bool UWindow::setFocusWindow(UWindow* window) {
    URootWindow* root = rootWindow();
    return root && root->setFocusWindow(window);
}

// Null takes the focus away. Otherwise the nearest selectable window, starting at the one given,
// becomes the target; if there is none, the window itself stays the target and canAcceptFocus
// refuses it. False means nothing was changed.
bool URootWindow::setFocusWindow(UWindow* window) {
    UWindow* old = focusWindow();
    UWindow* target = nullptr;
    if (window) {
        target = window;
        UWindow* w = window;
        for (int depth = 0; w && depth <= maxTreeDepth; ++depth, w = w->parentWindow())
            if (w->isSelectable()) {
                target = w;
                break;
            }
        // Tested before canAcceptFocus, so asking for the present holder succeeds without sounds
        // or events.
        if (target == old)
            return true;
        if (!canAcceptFocus(this, target, true))
            return false;
        // Remembered per modal window, so that validateFocus can come back to it when that modal
        // window is on top.
        if (UModalWindow* modal = target->modalWindow())
            setScriptValueAt<UObject*>(*modal, offsets::ModalWindow::preferredFocus, target);
        setScriptValueAt<UObject*>(*this, offsets::RootWindow::FocusWindow, target);
    } else {
        if (!old)
            return true;
        setScriptValueAt<UObject*>(*this, offsets::RootWindow::FocusWindow, nullptr);
    }
    // The slot is already written here, so handlers that ask for the focus see the new holder. The
    // old side is told in full before the new one.
    if (old) {
        old->focusLeftWindow();
        playFocusSound(old, o::unfocusSound);
        UWindow* ancestor = old;
        // Starts at the old window, which therefore gets the descendant call about itself too.
        for (int depth = 0; ancestor && depth <= maxTreeDepth; ++depth, ancestor = ancestor->parentWindow())
            ancestor->focusLeftDescendant(old);
    }
    if (target) {
        if (UWindow* parent = target->parentWindow())
            parent->childRequestedShowArea(target, 0, 0, scriptValueAt<float>(*target, o::Width),
                                           scriptValueAt<float>(*target, o::Height));
        playFocusSound(target, o::focusSound);
        target->focusEnteredWindow();
        UWindow* ancestor = target;
        for (int depth = 0; ancestor && depth <= maxTreeDepth; ++depth, ancestor = ancestor->parentWindow())
            ancestor->focusEnteredDescendant(target);
    }
    return true;
}

// Directions 0 and 1 go by rows, 2 and 3 by columns; odd ones go forward, even ones back.
UWindow* URootWindow::moveTabFocus(int direction) {
    UWindow* focus = focusWindow();
    UWindow* group = focus ? tabGroupOf(focus) : nullptr;
    if (!group)
        return focusFirst(direction);
    const std::vector<UWindow*> order = tabOrder(group, direction < 2);
    const auto at = std::find(order.begin(), order.end(), focus);
    if (at == order.end())
        return focusFirst(direction);
    const bool forward = direction == 1 || direction == 3;
    const size_t count = order.size();
    const size_t index = static_cast<size_t>(at - order.begin());
    // With four members and the focus at index 0, going back tries 3, 2, 1 and then 0. The last
    // step is the holder itself: if it still qualifies the focus stays put, otherwise focusFirst
    // takes over.
    for (size_t step = 1; step <= count; ++step) {
        UWindow* candidate = order[forward ? (index + step) % count : (index + count - step) % count];
        if (canAcceptFocus(this, candidate, true)) {
            setFocusWindow(candidate);
            return focusWindow();
        }
    }
    return focusFirst(direction);
}

// Goes to the neighbouring tab group when the focus is under the topmost modal window, else starts
// at the first group. Groups are always ordered by rows; the direction only decides forward or
// back.
UWindow* URootWindow::focusFirst(int direction) {
    UWindow* top = topModalWindow(this);
    std::vector<UWindow*> groups{top};
    collectTabGroups(top, groups);
    // Each group sits where its first focusable member with a size does.
    std::vector<std::pair<std::pair<float, float>, UWindow*>> placed;
    for (UWindow* group : groups) {
        // A group without such a member keeps the position 0, 0.
        std::pair<float, float> at{0.0f, 0.0f};
        for (UWindow* member : tabOrder(group, true))
            if (scriptValueAt<float>(*member, o::Width) > 0.0f &&
                scriptValueAt<float>(*member, o::Height) > 0.0f && focusable(member)) {
                auto [x, y] = positionOf(member);
                at = {y, x};
                break;
            }
        placed.push_back({at, group});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return placedBefore(a.first, b.first); });
    const bool forward = direction == 1 || direction == 3;
    const size_t count = placed.size();
    size_t start = 0;
    if (UWindow* focus = focusWindow(); focus && focus->modalWindow() == top) {
        const UWindow* own = tabGroupOf(focus);
        // With three groups and the focus in group 0, forward starts at 1 and visits 1, 2, 0; back
        // starts at 2 and visits 2, 1, 0. The group being left thus comes last.
        for (size_t i = 0; i < count; ++i)
            if (placed[i].second == own)
                start = forward ? (i + 1) % count : (i + count - 1) % count;
    }
    for (size_t step = 0; step < count; ++step) {
        UWindow* group = placed[forward ? (start + step) % count : (start + count - step) % count].second;
        for (UWindow* member : tabOrder(group, true))
            if (focusable(member)) {
                setFocusWindow(member);
                return focusWindow();
            }
    }
    return focusWindow();
}

// Replaces a holder that no longer qualifies: first by the topmost modal window's preferred focus,
// then by a forward tab move, and at last by nothing. An empty focus is left empty.
void URootWindow::validateFocus() {
    UWindow* focus = focusWindow();
    if (!focus || canAcceptFocus(this, focus, true))
        return;
    if (auto* top = dynamic_cast<UModalWindow*>(topModalWindow(this))) {
        UWindow* preferred = liveWindow(scriptValueAt<UObject*>(*top, offsets::ModalWindow::preferredFocus));
        if (preferred && canAcceptFocus(this, preferred, true))
            setFocusWindow(preferred);
    }
    // An unchanged holder means the step before found no replacement.
    if (focusWindow() == focus) {
        moveTabFocus(1);
        if (focusWindow() == focus)
            setFocusWindow(nullptr);
    }
}

} // namespace hv::extension
