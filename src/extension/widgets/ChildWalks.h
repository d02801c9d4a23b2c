#pragma once

#include "extension/UWindow.h"
#include "extension/WindowTree.h"

// Walks over a container's children that count for its layout: visible by their own flag and not deleted.
namespace hv::extension {

// First to last; the next sibling is read before each call, because the call may change the tree.
template <class Each> void forEachVisibleChild(UWindow& parent, Each each) {
    UWindow* child = parent.firstChildWindow();
    for (std::size_t count = 0; child && count < maxSiblings(); ++count) {
        UWindow* next = child->nextSiblingWindow();
        if (!child->pendingKill && child->isVisible())
            each(child);
        child = next;
    }
}

// The last such child, or null.
inline UWindow* lastVisibleChild(const UWindow& parent) {
    UWindow* child = parent.lastChildWindow();
    for (std::size_t count = 0; child && count < maxSiblings(); ++count, child = child->prevSiblingWindow())
        if (!child->pendingKill && child->isVisible())
            return child;
    return nullptr;
}

} // namespace hv::extension
