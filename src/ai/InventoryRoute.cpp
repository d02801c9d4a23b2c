/*
 * Picks the item with the highest desirability per unit of path cost and leaves a route to it in
 * the nodes. After the start nodes are gathered and the anchor is seeded, the loop takes nodes
 * from the ordered open list, rates each one, then lowers the weights of the nodes its links lead
 * to. The search state lives in the navigation points themselves (visitedWeight, startPath,
 * previousPath), so the rating step reads an item's cost and first step straight from its spot.
 * End points must be marked before the loop, which starts a route at each one it meets.
 */
#include "ai/InventoryRoute.h"

#include "ai/NavigationMarks.h"
#include "ai/NodeList.h"
#include "ai/OpenList.h"
#include "ai/PathSearch.h"
#include "ai/Reachability.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "vm/calls/ScriptCall.h"
#include "vm/states/Probes.h"
#include "world/World.h"

#include <algorithm>
#include <cstring>

namespace hv {

using namespace nav;
using namespace offsets;

namespace {

// The rating of a pawn that is not at its anchor yet: it should go there first.
constexpr float notAtAnchorRating = 0.00005f;
// After the 251st node a search that has found something stops; else it looks again every 50 nodes.
constexpr int checkAt = 250;
// Set to 201 at node 251, the counter stands at 250 again at node 301, hence the gap of 50.
constexpr int checkAgainFrom = 201;
// Negative node costs let weights fall again around a cycle: the search ends after this many nodes.
constexpr int maxExpansions = 100000;

UObject* markedItem(const UObject& spot) {
    const uint8_t* value = spot.propertyValue(Name("markedItem"));
    UObject* item = nullptr;
    if (value != nullptr)
        std::memcpy(&item, value, sizeof item);
    return actor::isOf(item, engineClasses().inventory) ? item : nullptr;
}

// The game data declares MaxDesireability an int while other item classes may hold a float: the bound
// is read as the item's class declares it.
float maxDesireability(const UObject& item) {
    static const Name name("MaxDesireability");
    const UProperty* property = item.objectClass != nullptr ? item.objectClass->findProperty(name) : nullptr;
    if (property == nullptr)
        return 0.0f;
    if (property->kind == PropertyKind::Float)
        return moves::getF(item, static_cast<uint64_t>(property->offset));
    if (property->kind == PropertyKind::Int)
        return static_cast<float>(getI(item, static_cast<uint64_t>(property->offset)));
    return 0.0f;
}

float botDesireability(UObject& item, UObject& pawn) {
    vm::ScriptCall call;
    call.prepareEvent(&item, Name("BotDesireability"));
    call.pushObject(&pawn);
    call.invoke();
    const void* result = call.returnValue();
    return result != nullptr ? *static_cast<const float*>(result) : 0.0f;
}

struct Best {
    float rating = 0.0f;
    UObject* node = nullptr;
    UObject* firstStep = nullptr;
};

// Weighs the item at one spot against the best so far; on a tie the earlier spot stays. It reads
// the spot's weight and startPath, so the loop calls it after the end-point step.
void rate(UObject& spot, UObject& pawn, bool includeReturning, Best& best) {
    if (!spot.isA(Name("InventorySpot")))
        return;
    UObject* item = markedItem(spot);
    if (item == nullptr)
        return;
    // An item with its Touch probe off is considered only when the caller wants returning items
    // and its LatentFloat is below 5.
    const bool present = isProbeEnabled(*item, Name("Touch"));
    if (!present && !(includeReturning && moves::getF(*item, Actor::LatentFloat) < 5.0f))
        return;
    const auto w = static_cast<float>(weight(spot));
    // The bound spares a script call: a MaxDesireability of 1 at weight 500 allows 0.002, so a
    // best of 0.003 already rules the item out. The negated test also turns away the NaN of 0 / 0.
    if (!(best.rating < maxDesireability(*item) / w))
        return;
    const float r = botDesireability(*item, pawn) / w;
    if (r > best.rating) {
        best.rating = r;
        best.node = &spot;
        best.firstStep = moves::ref(spot, NavigationPoint::startPath);
    }
}

} // namespace

float bestInventoryRoute(World& world, UObject& pawn, UObject*& waypoint, bool includeReturning, float minimum) {
    waypoint = nullptr;
    if (!hasNetwork(world))
        return 0.0f;
    const Vector home = moves::location(pawn);
    // From the anchor search on, every return first sends the pawn back to where it stood.
    auto putBack = [&] { world.farMoveActor(&pawn, home, true, true); };
    NodeList starts;
    NodeList unused;
    bool startFound = false;
    bool goalFound = true;
    starts.collect(world, pawn, home, unused, true, startFound, goalFound);
    if (starts.empty())
        return 0.0f;
    if (!startFound) {
        bool touching = false;
        if (!starts.findAnchor(world, pawn, touching)) {
            putBack();
            return 0.0f;
        }
        if (!touching) {
            waypoint = starts[0].node;
            putBack();
            return notAtAnchorRating;
        }
    }
    markEndPoints(world, starts, pawn);
    const Fit fit{static_cast<int32_t>(moves::radius(pawn)), static_cast<int32_t>(moves::height(pawn)),
                  pawnReachFlags(pawn)};
    const std::vector<ReachSpec>& links = world.level->reachSpecs;
    UObject& anchor = *starts[0].node;
    // At least 10, so that an item at the anchor itself is not divided by zero.
    setWeight(anchor, std::max(starts[0].key, 10));
    Best best{minimum, nullptr, nullptr};
    OpenList open{&anchor, &anchor};
    int counter = 0;
    for (int expanded = 0; open.current != nullptr && expanded < maxExpansions; ++expanded) {
        UObject& current = *open.current;
        // An end point is its own first step, and its null previousPath ends the chain there.
        if (endPoint(current)) {
            setRef(current, NavigationPoint::startPath, &current);
            setRef(current, NavigationPoint::previousPath, nullptr);
        }
        rate(current, pawn, includeReturning, best);
        for (int i = 0; i < pathSlots; ++i) {
            const int32_t index = pathSlot(current, NavigationPoint::Paths, i);
            if (index == -1)
                break;
            const ReachSpec* link = linkAt(links, index);
            if (link == nullptr || !fit.admits(*link))
                continue;
            UObject& e = *link->end;
            // From weight 100, a link of 250 to a node of cost 50 gives 400, which counts only if
            // it is below that node's present weight.
            const int32_t w = clampedSum(int64_t{link->distance} + cost(e) + weight(current));
            if (w >= weight(e))
                continue;
            setRef(e, NavigationPoint::startPath, moves::ref(current, NavigationPoint::startPath));
            // A refusal gives up the whole search, returning 0 even if an item was already rated.
            if (!open.lower(e, w, current)) {
                putBack();
                return 0.0f;
            }
        }
        open.rebalance();
        if (counter == checkAt) {
            if (best.rating > 0.0f)
                break;
            counter = checkAgainFrom;
        } else {
            ++counter;
        }
        open.current = nextOrdered(current);
    }
    // The chain runs from the item back to the first step; C to B to A becomes A to B to C, so
    // previousPath now leads from the waypoint to the item.
    if (best.node != nullptr)
        reverseChain(*best.node, best.firstStep);
    putBack();
    if (best.rating > minimum) {
        waypoint = best.firstStep;
        return best.rating;
    }
    return 0.0f;
}

} // namespace hv
