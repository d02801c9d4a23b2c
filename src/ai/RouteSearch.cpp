// The best-first search backward from the goal, over upstreamPaths.
#include "ai/NavigationMarks.h"
#include "ai/OpenList.h"
#include "ai/PathSearch.h"

#include "world/World.h"

namespace hv {

using namespace nav;
using namespace offsets;

namespace {

constexpr int maxNodes = 1001;
constexpr int limitedNodes = 5;

} // namespace

// Expands nodes outward from the goal until one marked as an end point comes up. The caller must
// have set the goal's weight and marked the end points first, since both are read here and neither
// is set.
bool routeSearch(World& world, UObject& pawn, UObject& goal, UObject*& found, bool limited, int32_t reachFlags) {
    found = nullptr;
    if (world.level == nullptr || !isNode(&goal))
        return false;
    const std::vector<ReachSpec>& links = world.level->reachSpecs;
    const Fit fit{static_cast<int32_t>(moves::radius(pawn)), static_cast<int32_t>(moves::height(pawn)), reachFlags};
    const bool player = moves::flag(pawn, Pawn::bIsPlayer);
    OpenList open{&goal, &goal};
    for (int count = 1; open.current != nullptr; ++count) {
        UObject& current = *open.current;
        if (nav::endPoint(current)) {
            // The goal is the far end of the chain, so a link left on it would lead a walk along
            // the route past it.
            setRef(goal, NavigationPoint::previousPath, nullptr);
            found = &current;
            return true;
        }
        // A player-only node is not expanded for other pawns, but it can still be the end point
        // found. The goal is exempt.
        if (!moves::flag(current, NavigationPoint::bPlayerOnly) || player || &current == &goal) {
            for (int i = 0; i < pathSlots; ++i) {
                const int32_t index = pathSlot(current, NavigationPoint::upstreamPaths, i);
                if (index == -1)
                    break;
                const ReachSpec* link = linkAt(links, index);
                if (link == nullptr || !fit.admits(*link))
                    continue;
                UObject& v = *link->start;
                // With a link of 300, a node cost of 50 and 200 at the current node, v gets 550.
                // The sum is 64-bit so that it cannot wrap before it is clamped.
                int64_t sum = int64_t{link->distance} + cost(v) + weight(current);
                // An end point also carries its own starting weight, so the choice between end
                // points counts more than the network distance.
                if (nav::endPoint(v))
                    sum += getI(v, NavigationPoint::bestPathWeight);
                const int32_t w = clampedSum(sum);
                if (w < weight(v) && !open.lower(v, w, current))
                    return false;
            }
        }
        open.rebalance();
        // The count is tested after expansion, so a limited search examines five nodes and fails
        // if none of them is an end point.
        if ((limited && count >= limitedNodes) || count >= maxNodes)
            return false;
        open.current = nextOrdered(current);
    }
    return false;
}

} // namespace hv
