#pragma once

// The navigation points a pawn can get to in one step, and path distances spread from them over the
// network, for scripts that look at the nodes around a pawn without a route search.
#include <cstdint>
#include <vector>

namespace hv {

class UObject;
class World;

struct ReachableNode {
    UObject* node = nullptr;
    float distance = 0.0f;
};

// Up to 32 nodes one step from the node the pawn stands at (or the navigation point `start`), with the
// link distances; from no node, the nodes within 1000 units of the pawn (or of `start`) that it can
// reach, with their straight-line distances. `sort` orders them nearest first.
std::vector<ReachableNode> collectReachableNodes(World& world, UObject& pawn, UObject* start, bool includePruned,
                                                 bool sort);

// Lowers the visitedWeight of every node reachable from `node` over Paths that fit the cylinder and the
// flags to the node's weight plus the link distances (node costs are not added).
void spreadPathWeight(World& world, UObject& node, int32_t radius, int32_t height, int32_t reachFlags);

} // namespace hv
