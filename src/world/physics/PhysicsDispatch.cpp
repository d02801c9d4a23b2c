/*
 * Runs one frame of physics for an actor. performPhysics picks the movement step for the actor's
 * mode from a table, then does what follows any mode: the rotation stage, the timers of pawns, and
 * one pending touch. A mode without a step skips only the movement. Since each stage may destroy
 * the actor, that is tested before the next one.
 */
#include "world/physics/PhysicsDispatch.h"

#include "world/actors/ActorEvents.h"
#include "world/physics/PhysicsModes.h"
#include "world/physics/PhysicsSupport.h"

namespace hv {

using namespace physics;

namespace {

// A new frame starts with no iterations used; the modes pass the count on when they hand over to
// each other.
void walkingStep(UObject* pawn, float time) { physWalking(pawn, time, 0); }
void fallingStep(UObject* actor, float time) { physFalling(actor, time, 0); }

// Pawns and other actors have separate tables: a pawn in mode 6, for example, gets no movement
// step, and neither does a non-pawn in mode 1.
PhysicsStep pawnStep(const PhysicsSteps& steps, uint8_t mode) {
    switch (mode) {
    case 1: return steps.walking;
    case 2: return steps.falling;
    case 3: return steps.swimming;
    case 4: return steps.flying;
    case 8: return steps.interpolating;
    case 10: return steps.spider;
    default: return nullptr;
    }
}

PhysicsStep otherStep(const PhysicsSteps& steps, uint8_t mode) {
    switch (mode) {
    case 2: return steps.falling;
    case 6: return steps.projectile;
    case 7: return steps.rolling;
    case 8: return steps.interpolating;
    case 9: return steps.movingBrush;
    case 11: return steps.trailer;
    default: return nullptr;
    }
}

constexpr uint8_t spiderMode = 10;

} // namespace

const PhysicsSteps& enginePhysicsSteps() {
    static const PhysicsSteps steps{.walking = walkingStep,
                                    .falling = fallingStep,
                                    .swimming = physSwimming,
                                    .flying = physFlying,
                                    .projectile = projectileStep,
                                    .rolling = physRolling,
                                    .interpolating = interpolatingStep,
                                    .movingBrush = movingBrushStep,
                                    .spider = physSpider,
                                    .trailer = trailerStep};
    return steps;
}

void interpolatingStep(UObject* actor, float time) {
    // Saved before the move, as the velocity is then taken from the distance covered.
    setVector(*actor, offsets::Actor::OldLocation, actor::location(*actor));
    physInterpolating(actor, time);
    if (!gone(actor))
        velocityFromMove(*actor, time);
}

void performPhysics(UObject* actor, float time) { performPhysics(actor, time, enginePhysicsSteps()); }

void performPhysics(UObject* actor, float time, const PhysicsSteps& steps) {
    if (actor == nullptr || gone(actor))
        return;
    const bool pawn = actor::isPawn(*actor);
    // Read once: the spider test below goes by the mode the frame began with, even if the step has
    // changed it.
    const uint8_t mode = actor::physics(*actor);
    if (const PhysicsStep step = pawn ? pawnStep(steps, mode) : otherStep(steps, mode))
        step(actor, time);
    if (gone(actor))
        return;
    if (pawn) {
        if (mode != spiderMode)
            pawnRotationStage(actor, time);
        if (gone(actor))
            return;
        // Pawn properties lie where they do only in classes of the Pawn line.
        if (isPawnClass(actor)) {
                setFloat(*actor, offsets::Pawn::MoveTimer, floatAt(*actor, offsets::Pawn::MoveTimer) - time);
            // A running average that gives the newest frame one fifth: 0.02 followed by a frame of
            // 0.07 becomes 0.03.
            setFloat(*actor, offsets::Pawn::AvgPhysicsTime,
                     0.8f * floatAt(*actor, offsets::Pawn::AvgPhysicsTime) + 0.2f * time);
        }
    } else {
        actorRotationStage(actor, time);
        if (gone(actor))
            return;
    }
    processPendingTouch(actor);
}

void processPendingTouch(UObject* actor) {
    if (UObject* touched = actor::ref(*actor, offsets::Actor::PendingTouch)) {
        sendActorEvent(touched, "PostTouch", actor);
        if (gone(actor))
            return;
    }
    // Read again because the handler may have changed the list. One entry is unlinked per call:
    // from A to B to C, A then points to C and B to nothing.
    if (UObject* next = actor::ref(*actor, offsets::Actor::PendingTouch)) {
        setScriptValueAt(*actor, offsets::Actor::PendingTouch, actor::ref(*next, offsets::Actor::PendingTouch));
        setScriptValueAt<UObject*>(*next, offsets::Actor::PendingTouch, nullptr);
    }
}

} // namespace hv
