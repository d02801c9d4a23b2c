#pragma once

// The search for the next waypoint toward a goal over the level's navigation network: a best-first search
// from the node next to the goal backward along upstreamPaths until it meets a node the pawn can step to
// first (bEndPoint). Its marks live on the navigation points themselves.
#include "core/Vector.h"

#include <cstdint>

namespace hv {

class NodeList;
class UObject;
class World;

// Readies every navigation point for a new search: unvisited, out of the open list, no end point, and
// its cost from "SpecialCost" (pawn) or ExtraCost.
void resetPathMarks(World& world, UObject& pawn);
// Resets one node as resetPathMarks does.
void resetNodeMarks(UObject& node, UObject& pawn);

// Marks the nodes next to the list's first one (the anchor) as end points, and makes the anchor itself
// expensive so that routes avoid the node the pawn stands on.
void markEndPoints(World& world, const NodeList& list, const UObject& pawn);

// Searches from `goal`, whose visitedWeight the caller has set, to an end point; on success `endPoint`
// is the node found and the previousPath chain from it leads to the goal. `limited` gives up after five
// nodes.
bool routeSearch(World& world, UObject& pawn, UObject& goal, UObject*& endPoint, bool limited, int32_t reachFlags);

// The next waypoint toward a point: the point's own start node when it is in reach from there, else the
// end point a search finds. `reset` resets every node's marks first.
bool routeToPoint(World& world, UObject& pawn, const Vector& point, bool limited, UObject*& waypoint, bool reset);
// The next waypoint toward an actor; a falling pawn is aimed at where it will land. The navigation
// builder runs it as well.
bool routeToActor(World& world, UObject& pawn, UObject* target, bool limited, UObject*& waypoint, bool reset);

// Hands the waypoint to its "SpecialHandling" event (doors, lifts) and returns what the pawn should head
// for instead, or None; clears SpecialPause and bShootSpecial first.
UObject* applySpecialHandling(World& world, UObject& pawn, UObject* waypoint);

} // namespace hv
