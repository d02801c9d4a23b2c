// Latent moves and turns of pawns: each native sets where the pawn heads and looks and starts its latent
// action; the poll steers once per tick until the move is over.
#include "ai/MoveProperties.h"
#include "ai/PawnMovement.h"
#include "ai/PawnNativeHandlers.h"

#include "vm/calls/ScriptCall.h"
#include "vm/system/NativeParameters.h"
#include "world/physics/PhysicsZone.h"

#include <algorithm>

namespace hv::pawnnatives {

using namespace moves;
using namespace offsets;
using vm::readOptionalParameter;
using vm::readParameter;

namespace {

// DesiredSpeed from the speed asked for; a player strafing always gets its cap.
void askSpeed(UObject& pawn, float speed, bool playerGetsCap) {
    const float cap = getF(pawn, Pawn::MaxDesiredSpeed);
    // The speed is held between 0 and the cap: with a cap of 1, asking for 1.5 gives 1 and asking
    // for -0.5 gives 0.
    const float desired =
        playerGetsCap && flag(pawn, Pawn::bIsPlayer) ? cap : std::max(0.0f, std::min(speed, cap));
    setF(pawn, Pawn::DesiredSpeed, desired);
    // Clearing the flag lets stepToward halve the speed once again near the end of the new move.
    setFlag(pawn, Pawn::bReducedSpeed, false);
}

// The script may move Destination for this tick. False when the pawn did not survive the event.
bool alterDestination(UObject& pawn) {
    if (flag(pawn, Pawn::bAdvancedTactics) && physicsMode(pawn) == modeWalking)
        vm::callEvent(&pawn, Name("AlterDestination"));
    // The event runs script that may destroy the pawn, so callers must stop using it for the move
    // when this is false.
    return actor::live(&pawn);
}

float distanceTo(const UObject& pawn, const Vector& point) { return length(point - location(pawn)); }

// A move toward a point while looking at `focus` (the point itself unless strafing).
void startPointMove(UObject& pawn, const Vector& point, const Vector& focus, float speed, bool strafing,
                    int32_t latent) {
    // stepToward and faceToward both read MoveTarget, so one left from an earlier move would
    // change the arrival test and the pitch of this one.
    setScriptValueAt<UObject*>(pawn, Pawn::MoveTarget, nullptr);
    // The speed has to be set before the timer, because startMoveTimer divides the distance by
    // DesiredSpeed.
    askSpeed(pawn, speed, strafing);
    startMoveTimer(pawn, distanceTo(pawn, point));
    startLatent(pawn, latent);
    setV(pawn, Pawn::Destination, point);
    setV(pawn, Pawn::Focus, focus);
    faceToward(pawn, focus);
    // The first step is taken at once and its result dropped; a pawn already at the point ends the
    // move at the next poll.
    stepToward(pawn, point);
}

// One tick of a point move; Destination as the script altered it lasts this tick only.
void stepPointMove(UObject& pawn, StateFrame& frame, bool strafing) {
    // Saved before the event, so that the next tick starts again from the point the native was
    // given.
    const Vector kept = getV(pawn, Pawn::Destination);
    if (!alterDestination(pawn)) {
        frame.latentAction = 0;
        return;
    }
    const Vector destination = getV(pawn, Pawn::Destination);
    // A strafing pawn keeps looking at its Focus; otherwise it looks where it goes, including a
    // destination the script has just altered.
    faceToward(pawn, strafing ? getV(pawn, Pawn::Focus) : destination);
    if (stepToward(pawn, destination))
        frame.latentAction = 0;
    setV(pawn, Pawn::Destination, kept);
}

} // namespace

// 500
void nativeMoveToPoint(UObject* self, Frame& frame, void*) {
    const Vector point = readParameter<Vector>(frame);
    const float speed = readOptionalParameter(frame, 1.0f);
    frame.endParameters();
    if (isPawnObject(self))
        startPointMove(*self, point, point, speed, false, moveToPointLatent);
}

void pollMoveToPoint(UObject* self, StateFrame& frame, float) { stepPointMove(*self, frame, false); }

// 502
void nativeMoveToActor(UObject* self, Frame& frame, void*) {
    UObject* target = readParameter<UObject*>(frame);
    const float speed = readOptionalParameter(frame, 1.0f);
    frame.endParameters();
    // With no target nothing is changed and no latent action starts.
    if (target == nullptr || !isPawnObject(self))
        return;
    UObject& pawn = *self;
    askSpeed(pawn, speed, false);
    // A pawn target gets a fixed time of 1.2 whatever its distance; for other targets the time
    // follows from the distance and the speed set just above.
    if (actor::isPawn(*target))
        setF(pawn, Pawn::MoveTimer, 1.2f);
    else
        startMoveTimer(pawn, distanceTo(pawn, location(*target)));
    setScriptValueAt<UObject*>(pawn, Pawn::MoveTarget, target);
    const Vector at = location(*target);
    setV(pawn, Pawn::Destination, at);
    setV(pawn, Pawn::Focus, at);
    startLatent(pawn, moveToActorLatent);
    faceToward(pawn, at);
    stepToward(pawn, at);
}

// Aims anew at the target's current location each tick, so the move follows a target that moves.
// It ends when the target or the pawn is no longer live, or when stepToward reports the end.
void pollMoveToActor(UObject* self, StateFrame& frame, float) {
    UObject& pawn = *self;
    UObject* target = ref(pawn, Pawn::MoveTarget);
    if (!actor::live(target)) {
        frame.latentAction = 0;
        return;
    }
    Vector aim = location(*target);
    // A flying pawn aims above another pawn's location by 0.7 of that pawn's height, so 28 units
    // up for a height of 40.
    if (physicsMode(pawn) == modeFlying && actor::isPawn(*target))
        aim.z += 0.7f * height(*target);
    else if (physicsMode(pawn) == modeSpider)
        aim = location(*target) - getV(pawn, Pawn::Floor) * radius(*target);
    setV(pawn, Pawn::Destination, aim);
    setV(pawn, Pawn::Focus, aim);
    // Kept because stepToward may cut DesiredSpeed close to the target. For a pawn target it is
    // put back below, so the chase does not stay slow when the target moves off.
    const float speed = getF(pawn, Pawn::DesiredSpeed);
    if (!alterDestination(pawn)) {
        frame.latentAction = 0;
        return;
    }
    const Vector destination = getV(pawn, Pawn::Destination);
    faceToward(pawn, destination);
    if (stepToward(pawn, destination)) {
        frame.latentAction = 0;
        return;
    }
    // AlterDestination and the Touch event in stepToward both run script, so the target may have
    // died since the first test.
    if (!actor::live(target))
        return;
    // Stores the plain location, without the flying or spider offset; the next poll works the
    // offset out afresh.
    setV(pawn, Pawn::Destination, location(*target));
    if (actor::isPawn(*target))
        setF(pawn, Pawn::DesiredSpeed, speed);
    // A negative timer makes stepToward report the end at its timer test, so a pawn that cannot
    // swim gives up a target in water on a later poll.
    if (!flag(pawn, Pawn::bCanSwim) && isWaterZone(physics::zoneOf(*target)))
        setF(pawn, Pawn::MoveTimer, -1.0f);
}

// 504
void nativeStrafeToPoint(UObject* self, Frame& frame, void*) {
    const Vector point = readParameter<Vector>(frame);
    const Vector focus = readParameter<Vector>(frame);
    const float speed = readOptionalParameter(frame, 1.0f);
    frame.endParameters();
    if (isPawnObject(self))
        startPointMove(*self, point, focus, speed, true, strafeToPointLatent);
}

void pollStrafeToPoint(UObject* self, StateFrame& frame, float) { stepPointMove(*self, frame, true); }

// 506: MoveTarget stays as it was.
void nativeStrafeFacingActor(UObject* self, Frame& frame, void*) {
    const Vector point = readParameter<Vector>(frame);
    UObject* target = readParameter<UObject*>(frame);
    const float speed = readOptionalParameter(frame, 1.0f);
    frame.endParameters();
    if (target == nullptr || !isPawnObject(self))
        return;
    UObject& pawn = *self;
    // The player's cap applies here too, since this is a strafing move; the script's speed counts
    // only for other pawns.
    askSpeed(pawn, speed, true);
    startMoveTimer(pawn, distanceTo(pawn, point));
    setV(pawn, Pawn::Destination, point);
    // The pawn looked at goes into FaceTarget, not MoveTarget, so the poll can turn after it while
    // the pawn still heads for the point.
    setScriptValueAt<UObject*>(pawn, Pawn::FaceTarget, target);
    setV(pawn, Pawn::Focus, location(*target));
    startLatent(pawn, strafeFacingLatent);
    faceToward(pawn, location(*target));
    stepToward(pawn, point);
}

void pollStrafeFacingActor(UObject* self, StateFrame& frame, float) {
    UObject& pawn = *self;
    UObject* target = ref(pawn, Pawn::FaceTarget);
    // Losing the target ends the whole move, even when the point has not been reached yet.
    if (!actor::live(target)) {
        frame.latentAction = 0;
        return;
    }
    setV(pawn, Pawn::Focus, location(*target));
    const Vector kept = getV(pawn, Pawn::Destination);
    faceToward(pawn, location(*target));
    if (!alterDestination(pawn)) {
        frame.latentAction = 0;
        return;
    }
    if (stepToward(pawn, getV(pawn, Pawn::Destination)))
        frame.latentAction = 0;
    // Undoes what AlterDestination did, as in stepPointMove, so the alteration lasts one tick.
    setV(pawn, Pawn::Destination, kept);
}

// 508
void nativeTurnToPoint(UObject* self, Frame& frame, void*) {
    const Vector point = readParameter<Vector>(frame);
    frame.endParameters();
    if (!isPawnObject(self))
        return;
    UObject& pawn = *self;
    // With no MoveTarget, faceToward keeps a walking pawn's pitch level instead of tilting it
    // toward an old target.
    setScriptValueAt<UObject*>(pawn, Pawn::MoveTarget, nullptr);
    startLatent(pawn, turnToPointLatent);
    setV(pawn, Pawn::Focus, point);
    // A gliding pawn keeps accelerating the way it faces while it turns; for other pawns this call
    // does nothing.
    applyGlideAcceleration(pawn);
    faceToward(pawn, point);
}

// No timer limits a turn: it lasts until faceToward finds the yaw close enough. Pitch does not
// count.
void pollTurnToPoint(UObject* self, StateFrame& frame, float) {
    applyGlideAcceleration(*self);
    if (faceToward(*self, getV(*self, Pawn::Focus)))
        frame.latentAction = 0;
}

// 510
void nativeTurnToActor(UObject* self, Frame& frame, void*) {
    UObject* target = readParameter<UObject*>(frame);
    frame.endParameters();
    if (target == nullptr || !isPawnObject(self))
        return;
    UObject& pawn = *self;
    setScriptValueAt<UObject*>(pawn, Pawn::FaceTarget, target);
    startLatent(pawn, turnToActorLatent);
    applyGlideAcceleration(pawn);
    setV(pawn, Pawn::Focus, location(*target));
    faceToward(pawn, location(*target));
}

void pollTurnToActor(UObject* self, StateFrame& frame, float) {
    UObject& pawn = *self;
    UObject* target = ref(pawn, Pawn::FaceTarget);
    if (!actor::live(target)) {
        frame.latentAction = 0;
        return;
    }
    applyGlideAcceleration(pawn);
    // Focus follows the target each tick, so the turn ends only when the pawn faces where the
    // target is now.
    setV(pawn, Pawn::Focus, location(*target));
    if (faceToward(pawn, location(*target)))
        frame.latentAction = 0;
}

} // namespace hv::pawnnatives
