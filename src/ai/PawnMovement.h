#pragma once

#include "core/Vector.h"

namespace hv {

class UObject;

// The steering the pawn movement natives share: they set where the pawn heads and looks, and judge
// arrival; the physics moves it.

// MoveTimer for a move of `distance` at the pawn's speed in its medium × DesiredSpeed (0.5 s at speed 0).
void startMoveTimer(UObject& pawn, double distance);
// Aims DesiredRotation at the point; true when the yaw is already within 2000 units. A spider is always
// facing and is left alone.
bool faceToward(UObject& pawn, const Vector& point);
// Sets Acceleration toward the destination; true when the move is over (arrived, timed out, in melee
// reach of a pawn target, or about to arrive for a glider).
bool stepToward(UObject& pawn, const Vector& destination);
// A gliding swimmer or flyer thrusts along its facing.
void applyGlideAcceleration(UObject& pawn);
// Whether the pawn glides: bCanGlide without bCanStrafe, swimming or flying.
bool isGliding(const UObject& pawn);
// The velocity of a jump from the pawn's Location that lands at `destination`, launched upward at
// velocity.z; the horizontal part is at most GroundSpeed and z stays as given.
Vector jumpVelocityTo(const UObject& pawn, const Vector& velocity, const Vector& destination);

} // namespace hv
