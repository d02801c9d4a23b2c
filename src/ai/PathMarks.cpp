// Resetting the search marks and marking the end points next to the pawn's anchor.
#include "ai/NavigationMarks.h"
#include "ai/NodeList.h"
#include "ai/PathSearch.h"
#include "ai/Reachability.h"

#include "vm/calls/ScriptCall.h"
#include "world/World.h"

namespace hv {

using namespace nav;
using namespace offsets;

namespace {

// The node's cost from its "SpecialCost" event; 0 when the event returns nothing.
int32_t specialCost(UObject& node, UObject& pawn) {
    vm::ScriptCall call;
    call.prepareEvent(&node, Name("SpecialCost"));
    call.pushObject(&pawn);
    call.invoke();
    const void* result = call.returnValue();
    return result != nullptr ? *static_cast<const int32_t*>(result) : 0;
}

constexpr int32_t anchorCost = 1000000;

} // namespace

void resetNodeMarks(UObject& node, UObject& pawn) {
    setWeight(node, unvisitedWeight);
    setRef(node, NavigationPoint::nextOrdered, nullptr);
    setRef(node, NavigationPoint::prevOrdered, nullptr);
    moves::setFlag(node, NavigationPoint::bEndPoint, false);
    // The two costs exclude each other: a node flagged bSpecialCost takes what its event returns,
    // even 0, and its ExtraCost is then not read.
    const int32_t c = moves::flag(node, NavigationPoint::bSpecialCost) ? specialCost(node, pawn)
                                                                        : getI(node, NavigationPoint::ExtraCost);
    setI(node, NavigationPoint::cost, c);
}

void resetPathMarks(World& world, UObject& pawn) {
    if (world.levelInfo == nullptr)
        return;
    // This must run before markEndPoints for the same search, because it clears bEndPoint and
    // overwrites the cost that markEndPoints gives the anchor.
    forEachNode(*world.levelInfo, [&](UObject& n) { resetNodeMarks(n, pawn); });
}

void markEndPoints(World& world, const NodeList& list, const UObject& pawn) {
    if (list.empty() || world.level == nullptr)
        return;
    UObject& anchor = *list[0].node;
    setI(anchor, NavigationPoint::cost, anchorCost);
    // Radius and height lose their fraction here, so a pawn of radius 17.9 is tested against the
    // links as 17.
    const Fit fit{static_cast<int32_t>(moves::radius(pawn)), static_cast<int32_t>(moves::height(pawn)),
                  pawnReachFlags(pawn)};
    const std::vector<ReachSpec>& links = world.level->reachSpecs;
    // Pruned links count as well, so a node reached from the anchor only through PrunedPaths still
    // becomes an end point.
    for (const uint64_t paths : {NavigationPoint::Paths, NavigationPoint::PrunedPaths}) {
        for (int i = 0; i < pathSlots; ++i) {
            const int32_t index = pathSlot(anchor, paths, i);
            // The first -1 ends the list and later slots are not looked at, so the used slots have
            // to be packed at the front.
            if (index == -1)
                break;
            const ReachSpec* link = linkAt(links, index);
            // The null test comes first because the other two tests read through the link.
            if (link == nullptr || !fit.admits(*link) || !specPassable(world, pawn, link->start, link->end))
                continue;
            moves::setFlag(*link->end, NavigationPoint::bEndPoint, true);
            // The node starts with the length of the step from the anchor. If two admitted links
            // end at the same node, the later one's distance stays.
            setI(*link->end, NavigationPoint::bestPathWeight, link->distance);
        }
    }
}

} // namespace hv
