/*
 * Finds the nodes a pawn can head for next, and spreads path weights along the links between
 * nodes. The search first looks for a node that the pawn is at and lists the ends of its fitting
 * links. Without such a node it gathers the nodes within 1000 units and keeps those that a
 * simulated move reaches. Spreading uses the same links and the same fit test but writes its
 * results into the nodes, so the weights have to be set up before it is called.
 */
#include "ai/ReachableNodes.h"

#include "ai/NavigationMarks.h"
#include "ai/Reachability.h"

#include "world/World.h"
#include "world/actors/ActorRelationTests.h"

#include <algorithm>

namespace hv {

using namespace nav;
using namespace offsets;

namespace {

constexpr size_t maxCandidates = 32;
constexpr double fallbackRange2 = 1000000.0;

// Works in double, so that large coordinates lose nothing when squared and summed.
double squaredDistance(const Vector& a, const Vector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The node whose links are listed: the navigation-point start, else the MoveTarget or the first listed
// node that the pawn overlaps; null when there is none.
UObject* nodeToExpand(World& world, UObject& pawn, UObject* start) {
    // A start that is a node is taken as it is, without asking whether the pawn overlaps it.
    if (isNode(start))
        return start;
    UObject* moveTarget = moves::ref(pawn, Pawn::MoveTarget);
    if (isNode(moveTarget) && actorsOverlap(&pawn, moveTarget))
        return moveTarget;
    UObject* found = nullptr;
    if (world.levelInfo != nullptr)
        forEachNode(*world.levelInfo, [&](UObject& n) {
            // The null test comes first, which keeps the first match and spares the overlap test
            // for the nodes after it.
            if (found == nullptr && actorsOverlap(&pawn, &n))
                found = &n;
        });
    return found;
}

// The caller has checked world.level. The limit applies to `out` as a whole, so pruned links get
// just the room that Paths has left.
void addLinks(World& world, const UObject& node, uint64_t list, const Fit& fit, std::vector<ReachableNode>& out) {
    const std::vector<ReachSpec>& links = world.level->reachSpecs;
    for (int i = 0; i < pathSlots && out.size() < maxCandidates; ++i) {
        const int32_t index = pathSlot(node, list, i);
        if (index == -1)
            break;
        const ReachSpec* link = linkAt(links, index);
        if (link != nullptr && fit.admits(*link))
            out.push_back({link->end, static_cast<float>(link->distance)});
    }
}

void addNearby(World& world, UObject& pawn, const Vector& around, std::vector<ReachableNode>& out) {
    if (world.levelInfo == nullptr)
        return;
    forEachNode(*world.levelInfo, [&](UObject& n) {
        const double d2 = squaredDistance(moves::location(n), around);
        if (d2 >= fallbackRange2)
            return;
        const auto d = static_cast<float>(std::sqrt(d2));
        if (out.size() < maxCandidates) {
            out.push_back({&n, d});
            return;
        }
        // Full: the nearest of the entries farther than this node gives way.
        ReachableNode* replaced = nullptr;
        // With entries at 200, 350 and 900 and a new node at 300, the one at 350 is replaced and
        // the one at 900 stays.
        for (ReachableNode& c : out)
            if (c.distance > d && (replaced == nullptr || c.distance < replaced->distance))
                replaced = &c;
        if (replaced != nullptr)
            *replaced = {&n, d};
    });
    // The simulated moves come last, so that at most 32 of them are run. Nodes dropped for lack of
    // room are not brought back when others fail.
    std::erase_if(out, [&](const ReachableNode& c) { return canReachActor(world, pawn, c.node, false) == 0; });
}

} // namespace

std::vector<ReachableNode> collectReachableNodes(World& world, UObject& pawn, UObject* start, bool includePruned,
                                                 bool sort) {
    std::vector<ReachableNode> out;
    if (world.level == nullptr)
        return out;
    const Fit fit{static_cast<int32_t>(moves::radius(pawn)), static_cast<int32_t>(moves::height(pawn)),
                  pawnReachFlags(pawn)};
    if (UObject* node = nodeToExpand(world, pawn, start)) {
        addLinks(world, *node, NavigationPoint::Paths, fit, out);
        if (includePruned)
            addLinks(world, *node, NavigationPoint::PrunedPaths, fit, out);
    } else {
        // `around` merely picks the candidates; canReachActor still tests the way from where the
        // pawn is.
        const Vector around = start != nullptr ? moves::location(*start) : moves::location(pawn);
        addNearby(world, pawn, around, out);
    }
    if (sort && out.size() >= 2)
        std::sort(out.begin(), out.end(),
                  [](const ReachableNode& a, const ReachableNode& b) { return a.distance < b.distance; });
    return out;
}

// Lowers the weights of the nodes that can be reached from `node` over fitting links. The weight
// of `node` itself is the starting value and must be set beforehand, and nodes not yet reached
// need a high one.
void spreadPathWeight(World& world, UObject& node, int32_t radius, int32_t height, int32_t reachFlags) {
    if (world.level == nullptr)
        return;
    const std::vector<ReachSpec>& links = world.level->reachSpecs;
    const Fit fit{radius, height, reachFlags};
    // Depth first on a stack of our own: long chains of nodes must not run out of the thread's stack.
    // Every lowered node is spread again, so the weights end as the shortest link distances.
    std::vector<UObject*> pending{&node};
    while (!pending.empty()) {
        UObject& n = *pending.back();
        pending.pop_back();
        for (int i = 0; i < pathSlots; ++i) {
            const int32_t index = pathSlot(n, NavigationPoint::Paths, i);
            if (index == -1)
                break;
            const ReachSpec* link = linkAt(links, index);
            if (link == nullptr || !fit.admits(*link))
                continue;
            // The sum is formed in 64 bits, so it cannot overflow before it is clamped.
            const int32_t w = clampedSum(int64_t{link->distance} + weight(n));
            // From a weight of 100 over a link of 50, an end at 200 drops to 150 and is spread
            // again, while an end already at 150 is left alone. This strict test ends the loop on
            // rings of links, as going round one without negative distances lowers nothing.
            if (weight(*link->end) > w) {
                setWeight(*link->end, w);
                pending.push_back(link->end);
            }
        }
    }
}

} // namespace hv
