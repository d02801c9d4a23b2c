#pragma once

#include "core/Vector.h"

namespace hv {

class UObject;

// The physics modes that move an actor over one time step in the current world: walking (Physics 1),
// falling (2), swimming (3) and flying (4). Each reads and writes the actor's script properties, moves
// it with World::moveActor, sends its script events and hands it to another mode when that mode changes;
// each returns at once when the actor is destroyed. `iterations` counts the sub-steps already run in this
// tick (at most 8 in all). Without a current world they do nothing.

// A pawn walking: ground friction, ladders, ledges, step-ups, the floor, slopes and walking off.
void physWalking(UObject* pawn, float time, int iterations);

// An actor falling under gravity, with air control for pawns, bounces, wall slides and landing.
void physFalling(UObject* actor, float time, int iterations);
// The velocity at the middle of a falling sub-step of `tick` seconds that starts at oldVel.
Vector fallingVelocity(UObject* actor, const Vector& oldVel, float tick);
// Ends a fall on a floor of normal hitNormal: "Landed", then walking for pawns (with the time left) and no
// physics for other actors. A pawn caught by an edge is moved to a free spot instead and keeps falling.
void processLanded(UObject* actor, const Vector& hitNormal, UObject* hitActor, int iterations, float remaining);

// A pawn swimming: fluid friction, buoyancy, the current, and leaving the water.
void physSwimming(UObject* pawn, float time);
// A pawn flying: fluid friction and the current, sliding along up to two walls.
void physFlying(UObject* pawn, float time);

// An actor flying along a path of InterpolationPoints: Target is the point it is leaving, PhysAlpha the
// way along the segment to its Next, PhysRate segments per second (backwards when negative).
void physInterpolating(UObject* actor, float time);

// A pawn crawling over floors, walls and ceilings: Floor holds the normal of the surface it clings to.
void physSpider(UObject* pawn, float time);
// Looks around for a surface to cling to and takes its normal as Floor; without one the pawn falls for
// the `remaining` part of `time`. True when a surface was found.
bool findSpiderSurface(UObject* pawn, const Vector& oldLocation, int iterations, float time, float remaining);
// An actor rolling on the ground: friction, slick slopes, bounces, and a fall where the ground ends.
void physRolling(UObject* actor, float time);

} // namespace hv
