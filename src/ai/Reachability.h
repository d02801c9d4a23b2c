#pragma once

#include "core/Vector.h"

#include <cstdint>

namespace hv {

class UObject;
class World;

// Whether a pawn can get somewhere, decided by walking, flying or swimming it there with trial moves and
// putting it back: every test leaves the pawn's Location and Velocity as it found them. The answer is the
// reach flags the way needed, 0 when it cannot be reached.

inline constexpr int32_t reachWalk = 1;
inline constexpr int32_t reachFly = 2;
inline constexpr int32_t reachSwim = 4;
inline constexpr int32_t reachJump = 8;
inline constexpr int32_t reachOpenDoors = 16;
inline constexpr int32_t reachSpecial = 32;
inline constexpr int32_t reachPlayer = 64;

// The abilities of the pawn as reach flags (bCanWalk, bCanFly, bCanSwim, bCanJump, bCanOpenDoors,
// bCanDoSpecial, bIsPlayer).
int32_t pawnReachFlags(const UObject& pawn);

// The medium tests toward `destination`, `flags` being the flags gathered so far; `goal` is the actor
// whose touch counts as arrival (null: none), `accuracy` how close counts as there.
int32_t walkReach(World& world, UObject& pawn, const Vector& destination, int32_t flags, UObject* goal,
                  float accuracy);
int32_t flyReach(World& world, UObject& pawn, const Vector& destination, int32_t flags, UObject* goal,
                 float accuracy);
int32_t swimReach(World& world, UObject& pawn, const Vector& destination, int32_t flags, UObject* goal,
                  float accuracy);
// The medium test that the pawn's zone and physics choose.
int32_t reachByPhysics(World& world, UObject& pawn, const Vector& destination, UObject* goal, float accuracy);

int32_t canReachPoint(World& world, UObject& pawn, bool skipSightTest, const Vector& point);
int32_t canReachActor(World& world, UObject& pawn, UObject* target, bool skipSightTest);

// Whether the goal is a WarpZoneMarker and the pawn stands in the warp zone it marks.
bool inMarkedWarpZone(const World& world, const UObject& pawn, const UObject* goal);

// Whether the way between two navigation points is free for the pawn: no mover in between, or one the
// pawn may open.
bool specPassable(World& world, const UObject& pawn, const UObject* start, const UObject* end);
// Whether a reach link listed at `from` (Paths, then PrunedPaths) leads to `to`, fits the pawn and is
// passable.
bool hasUsableSpec(World& world, const UObject& pawn, const UObject* from, const UObject* to);

} // namespace hv
