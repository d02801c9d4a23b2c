#pragma once

namespace hv {

class UObject;

// The pure tests between two actors that collision, movement and the actor relations ask: they read
// properties through the bound offsets and change nothing. Class tests use the engine class cache.

// The actor when it is a PlayerPawn whose Player is set; otherwise null (also for null).
UObject* playerPawnWithPlayer(UObject* actor);

// Whether `other` blocks `source`. Against the current world's LevelInfo (the level geometry) this is
// the source's bCollideWorld; a brush or mover side uses bCollideWorld of the other side and its own
// bBlockPlayers or bBlockActors; two plain actors must both block, a projectile counting as a player.
bool actorsBlock(UObject* source, UObject* other);

// Whether `actor` is `base` or stands on it through at most 63 Base links.
bool isBasedOn(UObject* actor, UObject* base);

// Whether the collision cylinders of the two actors overlap; cylinders that just touch do not. Never for
// a brush, nor when `b` is the current world's LevelInfo.
bool actorsOverlap(UObject* a, UObject* b);

} // namespace hv
