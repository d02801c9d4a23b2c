#pragma once

#include <cstddef>

namespace hv::extension {

class UWindow;

// VisibilityChanged to the window, its visibility sound, then the same for each of its children whose own
// flag is set, first to last. A window that a handler destroys takes its subtree out of the walk.
void notifyVisibilityChanged(UWindow* window, bool shown);

// The longest child list a walk follows: no list is longer than the objects there are, so a sibling cycle
// that script made ends there.
std::size_t maxSiblings();

} // namespace hv::extension
