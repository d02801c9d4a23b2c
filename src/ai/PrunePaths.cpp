// After the links are measured: pruning the links that a two-link detour covers, and recording per point
// the points it sees but that no short route reaches.
#include "ai/NavigationBuilder.h"
#include "ai/NavigationMarks.h"
#include "ai/PathDefinitionSteps.h"
#include "ai/PathLists.h"
#include "ai/PathSearch.h"
#include "ai/Reachability.h"

#include "core/ScriptValues.h"
#include "core/StopSignals.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorState.h"

#include <algorithm>
#include <vector>

namespace hv {

using namespace offsets;

namespace {

constexpr uint32_t traceLevelAndMovers = 6;
// A link this narrow is pruned whenever a detour is short enough.
constexpr int32_t narrowRadius = 23;
// This is 2000 units squared, so the range test needs no square root.
constexpr float sightRangeSquared = 4000000.0f;
// This stands for a missing route. It is far above the 1.6e7 that four times the largest accepted
// squared distance can give, so a point without a route passes the cost test in markFrom.
constexpr float noRouteCostSquared = 4e16f;

// The first link out of `start` that ends at `end`: its index, -1 when none.
int32_t directLink(const ULevel& level, const UObject& start, const UObject* end) {
    // The first -1 ends the list. An index that linkAt cannot resolve is passed over, and the
    // search goes on behind it.
    for (int i = 0; i < paths::slots; ++i) {
        const int32_t index = paths::slot(start, NavigationPoint::Paths, i);
        if (index == -1)
            return -1;
        const ReachSpec* link = nav::linkAt(level.reachSpecs, index);
        if (link != nullptr && link->end == end)
            return index;
    }
    return -1;
}

// The two legs together may be at most 1.2 times as long as the direct link: for a direct link of
// 1000, legs of 500 and 650 pass, while 500 and 750 fail. After that, one of the three reasons in
// the last line is enough.
bool detourCovers(const ReachSpec& first, const ReachSpec& second, const ReachSpec& direct) {
    if (static_cast<double>(first.distance) + static_cast<double>(second.distance) >
        1.2 * static_cast<double>(direct.distance))
        return false;
    // A detour is as passable as its tighter leg and needs the abilities of both, hence the
    // minimum of the sizes and the union of the flags.
    const int32_t radius = std::min(first.collisionRadius, second.collisionRadius);
    const int32_t height = std::min(first.collisionHeight, second.collisionHeight);
    const int32_t flags = first.reachFlags | second.reachFlags;
    // The detour must be no smaller than the direct link and need no ability that the direct link
    // doesn't. With walk (1) direct and walk plus jump (9) on the detour, 9 & ~1 leaves 8, so it
    // is not as good.
    const bool asGood = direct.collisionHeight <= height && direct.collisionRadius <= radius &&
                        (flags & ~direct.reachFlags) == 0;
    const bool bigWithoutFlying = height >= 48 && radius >= 52 && (flags & reachFly) == 0;
    return asGood || direct.collisionRadius <= narrowRadius || bigWithoutFlying;
}

// Moves the index from the start's Paths to its PrunedPaths and takes it off the end's upstream
// list. The ReachSpec itself stays in reachSpecs, so the indexes held by other points remain
// valid. The caller has to make sure that both ends are usable points.
void prune(ULevel& level, int32_t index) {
    ReachSpec& link = level.reachSpecs[static_cast<size_t>(index)];
    paths::erase(*link.start, NavigationPoint::Paths, index);
    paths::append(*link.start, NavigationPoint::PrunedPaths, index);
    link.pruned = 1;
    paths::erase(*link.end, NavigationPoint::upstreamPaths, index);
}

// One point's detours: every link in, then every link out.
void pruneAround(ULevel& level, UObject& point) {
    const UClass* navigationPoint = engineClass("NavigationPoint");
    for (int i = 0; i < paths::slots; ++i) {
        const int32_t in = paths::slot(point, NavigationPoint::upstreamPaths, i);
        if (in == -1)
            break;
        const ReachSpec* first = nav::linkAt(level.reachSpecs, in);
        if (first == nullptr || !isUsableOf(first->start, navigationPoint))
            continue;
        for (int j = 0; j < paths::slots; ++j) {
            const int32_t out = paths::slot(point, NavigationPoint::Paths, j);
            if (out == -1)
                break;
            const ReachSpec* second = nav::linkAt(level.reachSpecs, out);
            if (second == nullptr)
                continue;
            const int32_t direct = directLink(level, *first->start, second->end);
            // directLink merely compares second->end as a pointer. Its class check can therefore
            // wait until here, but it must come before prune, which dereferences it.
            if (direct != -1 && isUsableOf(second->end, navigationPoint) &&
                detourCovers(*first, *second, level.reachSpecs[static_cast<size_t>(direct)]))
                prune(level, direct);
        }
    }
}

// The squared cost of the Scout's route to the point; false when the search left it unvisited.
bool routeCostSquared(NavigationBuilder& builder, UObject& to, float& costSquared) {
    UObject* waypoint = nullptr;
    // No route counts as a very dear one and not as a failure, so such a point can still be
    // recorded.
    if (!routeToActor(builder.world, *builder.scout, &to, false, waypoint, true) || waypoint == nullptr) {
        costSquared = noRouteCostSquared;
        return true;
    }
    const int32_t weight = scriptValueAt<int32_t>(*waypoint, NavigationPoint::visitedWeight);
    if (weight == nav::unvisitedWeight)
        return false;
    // Squared as float, because an int32_t product would overflow from a weight of 46341 on.
    const auto w = static_cast<float>(weight);
    costSquared = w * w;
    return true;
}

// Puts the Scout on the point and compares, for each other point in range and in sight, the cost
// of the route with the straight distance. The points whose route costs more than twice that
// distance go into VisNoReachPaths.
void markFrom(NavigationBuilder& builder, UObject& point, const std::vector<UObject*>& points) {
    UObject& scout = *builder.scout;
    // The size is set before the move, so that the Scout is placed with the size the route
    // searches then use.
    builder.setScoutSize(22, 51);
    const Vector at = actor::location(point);
    builder.world.farMoveActor(&scout, at, true, false);
    // nodeToExpand tries an overlapped MoveTarget before it scans the node list, so this names the
    // point as the node to start from.
    setScriptValueAt<UObject*>(scout, Pawn::MoveTarget, &point);
    // pawnReachFlags turns this into reachSpecial.
    actor::setFlag(scout, Pawn::bCanDoSpecial, true);
    int count = 0;
    const UClass* liftCenter = engineClass("LiftCenter");
    for (UObject* other : points) {
        if (count >= paths::slots)
            break;
        if (other == &point || isUsableOf(other, liftCenter))
            continue;
        const Vector otherAt = actor::location(*other);
        const float distanceSquared = sizeSquared(otherAt - at);
        // The cheap distance test comes before the trace, and the trace before the route search.
        if (distanceSquared >= sightRangeSquared)
            continue;
        TraceHit hit;
        // A hit that names no actor does not count as a blocked view.
        if (builder.world.singleLineCheck(hit, at, otherAt, Vector{}, &scout, traceLevelAndMovers) &&
            hit.actor != nullptr)
            continue;
        float costSquared = 0;
        if (!routeCostSquared(builder, *other, costSquared))
            continue;
        // Both sides are squares, so this asks whether the route costs more than twice the
        // straight distance. At 500 units the left side is 1000000: a weight of 1200 (1440000) is
        // recorded, one of 900 (810000) is not. `count` advances only here, so the entries are
        // written without gaps.
        if (4.0f * distanceSquared < costSquared)
            setScriptValueAt(
                point, NavigationPoint::VisNoReachPaths + static_cast<uint64_t>(count++) * sizeof(UObject*),
                other);
    }
}

} // namespace

std::vector<UObject*> listedPoints(const NavigationBuilder& builder) {
    std::vector<UObject*> points;
    // A list cannot hold more points than there are objects, so this bound ends the walk even if
    // the links form a ring.
    const size_t maxSteps = allObjects().size();
    UObject* point = scriptValueAt<UObject*>(*builder.world.levelInfo, LevelInfo::NavigationPointList);
    while (points.size() < maxSteps && isUsableOf(point, "NavigationPoint")) {
        points.push_back(point);
        point = scriptValueAt<UObject*>(*point, NavigationPoint::nextNavigationPoint);
    }
    return points;
}

// A pruned link leaves both lists that pruneAround reads, so it can no longer be a leg or a direct
// link for the points that follow. The outcome thus depends on the order of the list.
void prunePaths(NavigationBuilder& builder) {
    for (UObject* point : listedPoints(builder)) {
        throwIfStopRequested();
        pruneAround(*builder.level, *point);
    }
}

void markVisibleUnreachable(NavigationBuilder& builder) {
    // Collected once, since each markFrom call runs over the whole list again.
    const std::vector<UObject*> points = listedPoints(builder);
    for (UObject* point : points) {
        throwIfStopRequested();
        // Lift centers are left out here as viewpoints, as markFrom leaves them out as targets.
        if (!isUsableOf(point, "LiftCenter"))
            markFrom(builder, *point, points);
    }
}

} // namespace hv
