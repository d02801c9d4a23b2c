#pragma once

// The search for the most worthwhile item in reach: forward from the pawn's anchor over Paths in order
// of path cost, rating each item met by its "BotDesireability" over the cost of getting there.
namespace hv {

class UObject;
class World;

// The best rating above `minimum` and, in `waypoint`, the first step toward that item; 0 when no item
// beats the minimum. A pawn away from every node gets the node it sees as the waypoint and 0.00005.
float bestInventoryRoute(World& world, UObject& pawn, UObject*& waypoint, bool includeReturning, float minimum);

} // namespace hv
