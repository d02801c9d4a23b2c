#pragma once

#include <cstdint>

namespace hv {

class UObject;

// One step of an actor's physics: the mode routine its Physics byte chooses (one table for pawns, one for
// other actors), then the rotation stage, a pawn's timers and the pending touch. A routine that destroys
// the actor ends the step.

using PhysicsStep = void (*)(UObject* actor, float time);

// The routines the dispatch calls, one per mode that has one. A null entry runs nothing for its mode.
struct PhysicsSteps {
    PhysicsStep walking = nullptr;
    PhysicsStep falling = nullptr;
    PhysicsStep swimming = nullptr;
    PhysicsStep flying = nullptr;
    PhysicsStep projectile = nullptr;
    PhysicsStep rolling = nullptr;
    PhysicsStep interpolating = nullptr;
    PhysicsStep movingBrush = nullptr;
    PhysicsStep spider = nullptr;
    PhysicsStep trailer = nullptr;
};

// The engine's own routines.
const PhysicsSteps& enginePhysicsSteps();

// Advances the actor by `time` seconds of its physics mode with the engine's routines.
void performPhysics(UObject* actor, float time);
// The same with the given routines.
void performPhysics(UObject* actor, float time, const PhysicsSteps& steps);

// The mode steps that the dispatch runs itself (other actors only, except interpolating).
void projectileStep(UObject* actor, float time);
void movingBrushStep(UObject* actor, float time);
void trailerStep(UObject* actor, float time);
// OldLocation, the interpolation, then the Velocity the move gave.
void interpolatingStep(UObject* actor, float time);

// The rotation stages: a pawn turns toward DesiredRotation at its yaw rate (pitch at 32768 per second),
// a player pawn only loses its roll; other actors turn at RotationRate as their two flags say.
void pawnRotationStage(UObject* pawn, float time);
void actorRotationStage(UObject* actor, float time);

// One rotation component (both values taken by their low 16 bits) moved by `step`: freely with only
// bFixedRotationDir, toward the target in the step's direction with both flags, the shorter way by at
// most |step| with only bRotateToDesired, not at all with neither. The result lies in 0..65535.
int32_t turnRotationComponent(bool fixedRotationDir, bool rotateToDesired, int32_t current, int32_t target,
                              int32_t step);

// "PostTouch" to the actor PendingTouch names, then that actor's own PendingTouch handed to this one.
void processPendingTouch(UObject* actor);

} // namespace hv
