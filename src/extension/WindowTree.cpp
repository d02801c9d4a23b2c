/*
 * Keeps the window tree: it links, creates and destroys windows and carries visibility,
 * sensitivity and layout changes through it. Parent, child and sibling links live in script
 * properties of the windows. Handlers run in the middle of these operations and may relink or
 * destroy windows, so the order of link changes, flags and calls matters. Walks up and down are
 * capped by maxTreeDepth and walks along siblings by maxSiblings, so damaged links cannot keep
 * them running.
 */
#include "extension/WindowTree.h"

#include "core/ObjectFlags.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/WindowSounds.h"
#include "package/ExportObjects.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "vm/offsets/Offsets.h"

#include <cstdio>

namespace hv::extension {

namespace o = offsets::Window;

namespace {

UObject* linkAt(const UWindow& window, std::uint64_t offset) {
    return scriptValueAt<UObject*>(window, offset);
}
void setLink(UWindow& window, std::uint64_t offset, UObject* value) {
    setScriptValueAt(window, offset, value);
}
void setFlag(UWindow& window, std::uint64_t offset, bool value) {
    setScriptValueAt(window, offset, uint32_t{value ? 1u : 0u});
}

// Goes parent first: the handler, then the sound, then the visible children with the same shown
// value. A child that is not visible itself is passed over with its whole subtree.
void notifyVisibility(UWindow* window, bool shown, int depth) {
    window->visibilityChanged(shown);
    if (window->pendingKill)
        return;
    const std::uint64_t soundSlot = shown ? o::visibleSound : o::invisibleSound;
    playWindowSound(window, linkAt(*window, soundSlot), window->soundVolume(), 1.0f);
    if (depth >= maxTreeDepth)
        return;
    UWindow* child = window->firstChildWindow();
    for (std::size_t count = 0; child && count < maxSiblings(); ++count) {
        // Read first: the handlers may relink the child.
        UWindow* next = child->nextSiblingWindow();
        if (!child->pendingKill && child->isVisible())
            notifyVisibility(child, shown, depth + 1);
        child = next;
    }
}

} // namespace

std::size_t maxSiblings() {
    // No sibling list without repeats can hold more windows than there are objects, so a walk that
    // reaches this count is going round a loop.
    return allObjects().size() + 1;
}

namespace {

void collectMembers(UWindow* window, std::vector<UWindow*>& list, int depth) {
    UWindow* child = depth < maxTreeDepth ? window->firstChildWindow() : nullptr;
    for (std::size_t count = 0; child && count < maxSiblings(); ++count, child = child->nextSiblingWindow()) {
        // A nested group is skipped with its subtree, so its members are not counted to the outer
        // group; an unselectable child is left out of the list but still searched.
        if (child->pendingKill || dynamic_cast<UTabGroupWindow*>(child))
            continue;
        if (child->isSelectable())
            list.push_back(child);
        collectMembers(child, list, depth + 1);
    }
}

void collectGroups(UWindow* window, std::vector<UWindow*>& list, int depth) {
    UWindow* child = depth < maxTreeDepth ? window->firstChildWindow() : nullptr;
    for (std::size_t count = 0; child && count < maxSiblings(); ++count, child = child->nextSiblingWindow()) {
        // A modal below the start is skipped with its subtree, so its groups stay out of the list.
        // A group comes before the groups nested in it, and the starting window itself is not
        // tested.
        if (child->pendingKill || dynamic_cast<UModalWindow*>(child))
            continue;
        if (dynamic_cast<UTabGroupWindow*>(child))
            list.push_back(child);
        collectGroups(child, list, depth + 1);
    }
}

} // namespace

void collectTabMembers(UWindow* group, std::vector<UWindow*>& list) {
    if (group)
        collectMembers(group, list, 0);
}

void collectTabGroups(UWindow* window, std::vector<UWindow*>& list) {
    if (window)
        collectGroups(window, list, 0);
}

void notifyVisibilityChanged(UWindow* window, bool shown) {
    if (window)
        notifyVisibility(window, shown, 0);
}

// The window must already be unlinked, because its old neighbours are not mended here. With
// children A and B, adding C sets C's previous sibling to B, B's next to C and the parent's last
// child to C; in an empty parent C becomes the first child too.
void UWindow::linkAsLastChild(UWindow* window, UWindow* parent) {
    setLink(*window, o::parentOwner, parent);
    setLink(*window, o::winParent, parent);
    UWindow* last = parent->lastChildWindow();
    setLink(*window, o::prevSibling, last);
    setLink(*window, o::nextSibling, nullptr);
    if (last)
        setLink(*last, o::nextSibling, window);
    else
        setLink(*parent, o::firstChild, window);
    setLink(*parent, o::lastChild, window);
}

void UWindow::linkAsFirstChild(UWindow* window, UWindow* parent) {
    setLink(*window, o::parentOwner, parent);
    setLink(*window, o::winParent, parent);
    UWindow* first = parent->firstChildWindow();
    setLink(*window, o::nextSibling, first);
    setLink(*window, o::prevSibling, nullptr);
    if (first)
        setLink(*first, o::prevSibling, window);
    else
        setLink(*parent, o::lastChild, window);
    setLink(*parent, o::firstChild, window);
}

void UWindow::unlinkFromParent(UWindow* window) {
    UWindow* parent = window->parentWindow();
    UWindow* prev = window->prevSiblingWindow();
    UWindow* next = window->nextSiblingWindow();
    // Each neighbour is joined to the other; at an end of the list the parent's end link moves
    // instead, but only if it points at this window. Taking B from A, B, C links A and C and
    // leaves the parent untouched.
    if (prev)
        setLink(*prev, o::nextSibling, next);
    else if (parent && linkAt(*parent, o::firstChild) == window)
        setLink(*parent, o::firstChild, next);
    if (next)
        setLink(*next, o::prevSibling, prev);
    else if (parent && linkAt(*parent, o::lastChild) == window)
        setLink(*parent, o::lastChild, prev);
    setLink(*window, o::parentOwner, nullptr);
    setLink(*window, o::winParent, nullptr);
    setLink(*window, o::prevSibling, nullptr);
    setLink(*window, o::nextSibling, nullptr);
}

UWindow* UWindow::newChild(UWindow* parent, UClass* cls, bool show) {
    if (!cls || !parent)
        return nullptr;
    UObject* object = newObject(cls, findOrCreatePackage(Name("Transient")), Name(), ObjectFlags::Transient);
    flushLoadQueue();
    auto* window = dynamic_cast<UWindow*>(object);
    if (!window) {
        std::fprintf(stderr, "extension: %s is not a window class\n", cls->name.str().c_str());
        return nullptr;
    }
    // Linked before initWindow runs, so the window can already reach its parent and root there.
    linkAsLastChild(window, parent);
    setLink(*window, o::firstChild, nullptr);
    setLink(*window, o::lastChild, nullptr);
    // Starts hidden, so that the later requestVisibility sees a change and does not return early.
    setFlag(*window, o::bIsVisible, false);
    setFlag(*window, o::bIsSensitive, true);
    window->initWindow();
    setFlag(*window, o::bIsInitialized, true);
    parent->childAdded(window);
    UWindow* ancestor = parent->parentWindow();
    for (int depth = 0; ancestor && depth < maxTreeDepth; ++depth, ancestor = ancestor->parentWindow())
        ancestor->descendantAdded(window);
    if (show && !window->pendingKill)
        requestVisibility(window, true);
    askParentForReconfigure(parent);
    setFlag(*parent, o::bNeedsReconfigure, true);
    return window;
}

void UWindow::destroyWindow(UWindow* window) {
    destroyWindowAt(window, 0);
}

void UWindow::destroyWindowAt(UWindow* window, int depth) {
    // The bBeingDestroyed flag stops a handler called below from destroying the same window again
    // while the first call is still at work.
    if (!window || window->pendingKill || scriptBoolAt(*window, o::bBeingDestroyed))
        return;
    setFlag(*window, o::bBeingDestroyed, true);
    // Hidden while still linked, so the parent gets the request and the root can still be found to
    // check its focus.
    if (window->isEffectivelyVisible())
        requestVisibility(window, false);
    // Children first to last, each with its subtree. A first child that is no window, or one that stays
    // first after it was destroyed and unlinked (it hangs under another parent), ends the loop.
    // Past the deepest level a walk follows, the children are left where they hang.
    for (std::size_t count = 0; depth < maxTreeDepth && count < maxSiblings(); ++count) {
        UWindow* child = anyWindow(linkAt(*window, o::firstChild));
        if (!child)
            break;
        destroyWindowAt(child, depth + 1);
        // The recursive call returns at once for a child already deleted or being destroyed, which
        // would leave it first; unlinking it here lets the loop move on to the next.
        if (linkAt(*window, o::firstChild) == child)
            unlinkFromParent(child);
        if (linkAt(*window, o::firstChild) == child)
            break;
    }
    window->destroyWindowEvent();
    // Once unlinked the window is the top of its own tree: both are looked up before.
    URootWindow* root = window->rootWindow();
    UWindow* parent = window->parentWindow();
    if (parent) {
        // URootWindow::tick reads the modal's preferred focus, so the link must not go on naming a
        // deleted window.
        if (UModalWindow* modal = parent->modalWindow();
            modal && linkAt(*modal, offsets::ModalWindow::preferredFocus) == window)
            setLink(*modal, offsets::ModalWindow::preferredFocus, nullptr);
        unlinkFromParent(window);
        parent->childRemoved(window);
        UWindow* ancestor = parent;
        for (int depth = 0; ancestor && depth <= maxTreeDepth; ++depth, ancestor = ancestor->parentWindow())
            ancestor->descendantRemoved(window);
        setFlag(*parent, o::bNeedsReconfigure, true);
    } else {
        unlinkFromParent(window);
    }
    if (root)
        root->forgetWindow(window);
    if (guiState().root == window)
        guiState().root = nullptr;
    window->timers.clear();
    markObjectDeleted(window);
}

void UWindow::setVisibility(UWindow* window, bool visible) {
    if (window->isVisible() == visible)
        return;
    // When the two readings agree, the window's own flag has changed with no effect on what is
    // shown: focus check and notifications are skipped, and just the layout request follows.
    const bool before = window->isEffectivelyVisible();
    setFlag(*window, o::bIsVisible, visible);
    const bool after = window->isEffectivelyVisible();
    if (before != after) {
        if (URootWindow* root = window->rootWindow())
            root->validateFocus();
        notifyVisibilityChanged(window, after);
    }
    if (!window->pendingKill)
        askParentForReconfigure(window);
}

void UWindow::requestVisibility(UWindow* window, bool visible) {
    if (window->isVisible() == visible)
        return;
    if (UWindow* parent = window->parentWindow())
        parent->childRequestedVisibilityChange(window, visible);
    else
        setVisibility(window, visible);
}

void UWindow::setSensitivity(UWindow* window, bool sensitive) {
    if (window->isSensitive() == sensitive)
        return;
    setFlag(*window, o::bIsSensitive, sensitive);
    if (URootWindow* root = window->rootWindow())
        root->validateFocus();
    window->sensitivityChanged(sensitive);
}

// Marks ancestors from the parent up to the first that answers true, that one included. The
// window's own flag is left alone, which is why newChild marks the parent itself after this call.
void UWindow::askParentForReconfigure(UWindow* window) {
    UWindow* ancestor = window->parentWindow();
    for (int depth = 0; ancestor && depth <= maxTreeDepth; ++depth, ancestor = ancestor->parentWindow()) {
        setFlag(*ancestor, o::bNeedsReconfigure, true);
        if (ancestor->childRequestedReconfiguration(window))
            break;
    }
}

} // namespace hv::extension
