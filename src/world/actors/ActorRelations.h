#pragma once

#include <cstdint>

namespace hv {

class UObject;

// The owner, base and touch relations of actors and the collision and physics settings whose change has
// side effects. Each changes the actors' script properties and sends the script events in a fixed order;
// every actor argument is a live actor unless said otherwise. Without a current world the LevelInfo and
// collision-hash steps are skipped (and findFloor does nothing).

// Tells the old owner LostChild, sets Owner, tells a new owner GainedChild (even the same one again).
void setOwner(UObject* actor, UObject* owner);
// Sets Base unless that closes a loop of bases (63 links) or changes nothing; Detach to the old base and
// Attach to the new one after their StandingCount changed (never for the LevelInfo); BaseChange last when
// `notify`.
void setBase(UObject* actor, UObject* base, bool notify);
// Makes the two touch: a's side first, b's only when a kept b.
void beginTouch(UObject* a, UObject* b);
// One side of beginTouch: puts `other` in a Touching slot of `actor`, making room by rank when all four
// are taken, and sends Touch. True when other still holds its slot after the event, or was there already,
// or was refused for room.
bool addTouching(UObject* actor, UObject* other);
// Ends a touch on both sides; `quiet` mutes only the first actor's UnTouch.
void endTouch(UObject* actor, UObject* other, bool quiet);
void setCollision(UObject* actor, bool collideActors, bool blockActors, bool blockPlayers);
// SupportActor to the floor, or the base cleared when there is none.
void contactFloor(UObject* actor, UObject* floor);
// Traces 8 units down and bases the actor on what it finds (through SupportActor) or on nothing.
void findFloor(UObject* actor);
void setPhysics(UObject* actor, uint8_t mode, UObject* floor);

} // namespace hv
