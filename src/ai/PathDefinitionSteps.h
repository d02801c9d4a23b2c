#pragma once

// The steps of definePaths after the links are measured, and the measuring of one link.
#include "package/resources/ULevel.h"

#include <vector>

namespace hv {

class NavigationBuilder;
class UObject;

// The link from `from` to `to` as the Scout finds it: false when it cannot get there.
bool measureLink(NavigationBuilder& builder, UObject& from, UObject& to, ReachSpec& link);
// Moves the links that a two-link detour covers to their start's PrunedPaths.
void prunePaths(NavigationBuilder& builder);
// Records per navigation point the points it sees but that no short route reaches.
void markVisibleUnreachable(NavigationBuilder& builder);
// The points of the LevelInfo's NavigationPointList in list order; the walk ends at an entry that is not a
// usable navigation point and takes at most one step per object in existence.
std::vector<UObject*> listedPoints(const NavigationBuilder& builder);

} // namespace hv
