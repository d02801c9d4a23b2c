#pragma once

#include "core/Vector.h"

namespace hv {

class UObject;
struct TraceHit;

// The routines the physics modes share. They read and write the actor's script properties, move it in
// the current world and send its events; each stops its own work when the actor is destroyed.

// Updates Velocity from Acceleration over `time`: braking (only with Acceleration exactly zero, never
// reversing), or the acceleration cap (0.3 × AccelRate for a walking player pawn, written back) and a turn
// toward accelDir at constant speed; then the raw fluid friction, the acceleration, buoyancy, and the speed
// limit (maxSpeed, × DesiredSpeed for pawns that are not player pawns). accelDir is a unit vector or zero.
void accelerateVelocity(UObject* actor, const Vector& accelDir, bool fluid, bool brake, bool buoyant, float time,
                        float maxSpeed, float friction);

// Moves the actor up by MaxStepHeight, by delta, and down again; pushes a pushable decoration, climbs a
// taller step or slides along what blocks it. `hit` is rewritten by every move.
void stepUp(UObject* actor, const Vector& gravDir, const Vector& desiredDir, TraceHit& hit, const Vector& delta);

// Rewrites delta after a second blocking hit with normal n, the first having had normal oldN: along the
// crease of two walls facing each other, else along the second wall; never against desiredDir.
void adjustForSecondWall(const Vector& desiredDir, Vector& delta, const Vector& n, const Vector& oldN,
                         float hitTime);

// The "HitWall" rules for a blocking hit of normal n on hitActor (never for a hit pawn).
void processHitWall(UObject* actor, const Vector& n, UObject* hitActor);

// Whether a player pawn is on a ladder in the horizontal direction of dir: a wall ahead whose texture lies
// in a group named "Ladder".
bool checkLadder(UObject* actor, const Vector& dir);

} // namespace hv
