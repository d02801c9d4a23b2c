#pragma once

// Readers and writers of the search marks and path lists of navigation points, and the tests every path
// search applies to a reach link before it follows one.
#include "ai/MoveProperties.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/actors/ActorState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace hv::nav {

// The weight of a node no search has reached.
inline constexpr int32_t unvisitedWeight = 10000000;
inline constexpr int pathSlots = 16;

inline bool isNode(const UObject* object) { return actor::isOf(object, engineClasses().navigationPoint); }

inline int32_t getI(const UObject& a, uint64_t offset) { return scriptValueAt<int32_t>(a, offset); }
inline void setI(UObject& a, uint64_t offset, int32_t v) { setScriptValueAt<int32_t>(a, offset, v); }
inline void setRef(UObject& a, uint64_t offset, UObject* v) { setScriptValueAt<UObject*>(a, offset, v); }

inline int32_t weight(const UObject& n) { return getI(n, offsets::NavigationPoint::visitedWeight); }
inline void setWeight(UObject& n, int32_t w) { setI(n, offsets::NavigationPoint::visitedWeight, w); }
inline int32_t cost(const UObject& n) { return getI(n, offsets::NavigationPoint::cost); }
inline bool endPoint(const UObject& n) { return moves::flag(n, offsets::NavigationPoint::bEndPoint); }
// A link to another node; null for one that names anything else.
inline UObject* nodeLink(const UObject& n, uint64_t offset) {
    UObject* to = moves::ref(n, offset);
    return isNode(to) ? to : nullptr;
}
inline UObject* nextOrdered(const UObject& n) { return nodeLink(n, offsets::NavigationPoint::nextOrdered); }
inline UObject* prevOrdered(const UObject& n) { return nodeLink(n, offsets::NavigationPoint::prevOrdered); }
inline UObject* previousPath(const UObject& n) { return nodeLink(n, offsets::NavigationPoint::previousPath); }

// Slot i of one of a node's path lists (Paths, PrunedPaths, upstreamPaths).
inline int32_t pathSlot(const UObject& n, uint64_t list, int i) {
    return getI(n, list + static_cast<uint64_t>(i) * sizeof(int32_t));
}

// Weights add link distances and node costs that map data and scripts choose: the sum is taken wide and
// held to the int32 range.
inline int32_t clampedSum(int64_t sum) {
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The distance a candidate key (a squared distance) stands for, truncated.
inline int32_t rootOfKey(int32_t key) { return key > 0 ? static_cast<int32_t>(std::sqrt(static_cast<double>(key))) : 0; }

// A link the searches may follow: both ends are navigation points (link ends are raw references and may
// name anything) and the distance is not negative (only corrupt data holds one, and it would let weights
// fall around a cycle for ever).
inline bool usable(const ReachSpec& link) { return isNode(link.start) && isNode(link.end) && link.distance >= 0; }

// The pawn's cylinder and abilities as the links compare them.
struct Fit {
    int32_t radius = 0;
    int32_t height = 0;
    int32_t flags = 0;
    bool admits(const ReachSpec& link) const {
        return usable(link) && link.collisionRadius >= radius && link.collisionHeight >= height &&
               (link.reachFlags & ~flags) == 0;
    }
};

// The link at a list slot's index, or null for an index outside the level's table.
inline const ReachSpec* linkAt(const std::vector<ReachSpec>& links, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < links.size() ? &links[static_cast<size_t>(index)] : nullptr;
}

// Visits the level's navigation points in list order. The list is map data: the walk ends at an entry
// that is not a navigation point and takes at most one step per object in existence, so a cycle ends.
template <class Visit> void forEachNode(const UObject& levelInfo, Visit&& visit) {
    const size_t maxSteps = allObjects().size();
    UObject* n = moves::ref(levelInfo, offsets::LevelInfo::NavigationPointList);
    for (size_t steps = 0; steps < maxSteps && isNode(n); ++steps) {
        UObject* next = moves::ref(*n, offsets::NavigationPoint::nextNavigationPoint);
        visit(*n);
        n = next;
    }
}

// Turns the previousPath chain from `from` to `to` (or to its end) around, so that it runs the other
// way. The links are map data as well: the walk takes at most one step per object in existence.
inline void reverseChain(UObject& from, const UObject* to) {
    UObject* previous = nullptr;
    UObject* n = &from;
    const size_t maxSteps = allObjects().size();
    for (size_t steps = 0; n != nullptr && steps < maxSteps; ++steps) {
        UObject* next = n == to ? nullptr : previousPath(*n);
        setRef(*n, offsets::NavigationPoint::previousPath, previous);
        previous = n;
        n = next;
    }
}

// Whether the world holds a network to search: a level with reach links and listed navigation points.
inline bool hasNetwork(const World& world) {
    return world.level != nullptr && world.levelInfo != nullptr && !world.level->reachSpecs.empty() &&
           isNode(moves::ref(*world.levelInfo, offsets::LevelInfo::NavigationPointList));
}

} // namespace hv::nav
