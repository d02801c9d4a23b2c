#pragma once

#include <cstddef>
#include <vector>

namespace hv::extension {

class UWindow;

// VisibilityChanged to the window, its visibility sound, then the same for each of its children whose own
// flag is set, first to last. A window that a handler destroys takes its subtree out of the walk.
void notifyVisibilityChanged(UWindow* window, bool shown);

// The longest child list a walk follows: no list is longer than the objects there are, so a sibling cycle
// that script made ends there.
std::size_t maxSiblings();

// Appends the group's selectable members, depth first: windows under it that belong to no nested tab group.
// The group itself is not appended.
void collectTabMembers(UWindow* group, std::vector<UWindow*>& list);
// Appends the tab groups under the window, depth first; modal windows and their subtrees are left out.
void collectTabGroups(UWindow* window, std::vector<UWindow*>& list);

} // namespace hv::extension
