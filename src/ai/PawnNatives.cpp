// The pawn movement natives: latent moves and turns with their polls, the wait for landing, the jump
// velocity, and the reachability queries.
#include "ai/PawnNatives.h"

#include "ai/MoveProperties.h"
#include "ai/PawnMovement.h"
#include "ai/Reachability.h"

#include "core/Frame.h"
#include "core/StateFrame.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "vm/NativeRegistry.h"
#include "vm/ScriptCall.h"
#include "vm/system/NativeParameters.h"
#include "vm/system/NativeTable.h"
#include "world/LatentActions.h"
#include "world/PhysicsZone.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv {

namespace {

using namespace moves;
using namespace offsets;
using vm::readOptionalParameter;
using vm::readParameter;
using vm::storeResult;


constexpr int32_t moveToPointLatent = 501;
constexpr int32_t moveToActorLatent = 503;
constexpr int32_t strafeToPointLatent = 505;
constexpr int32_t strafeFacingLatent = 507;
constexpr int32_t turnToPointLatent = 509;
constexpr int32_t turnToActorLatent = 511;
constexpr int32_t awaitLandingLatent = 528;
constexpr int32_t waitSecondsLatent = 384;

bool isPawnObject(const UObject* self) { return actor::isOf(self, engineClasses().pawn); }

void startLatent(UObject& pawn, int32_t latentAction) { pawn.ensureStateFrame()->latentAction = latentAction; }

// DesiredSpeed from the speed asked for; a player strafing always gets its cap.
void askSpeed(UObject& pawn, float speed, bool playerGetsCap) {
    const float cap = getF(pawn, Pawn::MaxDesiredSpeed);
    const float desired =
        playerGetsCap && flag(pawn, Pawn::bIsPlayer) ? cap : std::max(0.0f, std::min(speed, cap));
    setF(pawn, Pawn::DesiredSpeed, desired);
    setFlag(pawn, Pawn::bReducedSpeed, false);
}

// The script may move Destination for this tick. False when the pawn did not survive the event.
bool alterDestination(UObject& pawn) {
    if (flag(pawn, Pawn::bAdvancedTactics) && physicsMode(pawn) == modeWalking)
        vm::callEvent(&pawn, Name("AlterDestination"));
    return actor::live(&pawn);
}

float distanceTo(const UObject& pawn, const Vector& point) { return length(point - location(pawn)); }

// 500
void nativeMoveToPoint(UObject* self, Frame& frame, void*) {
    const Vector point = readParameter<Vector>(frame);
    const float speed = readOptionalParameter(frame, 1.0f);
    frame.endParameters();
    if (!isPawnObject(self))
        return;
    UObject& pawn = *self;
    setScriptValueAt<UObject*>(pawn, Pawn::MoveTarget, nullptr);
    askSpeed(pawn, speed, false);
    startMoveTimer(pawn, distanceTo(pawn, point));
    startLatent(pawn, moveToPointLatent);
    setV(pawn, Pawn::Destination, point);
    setV(pawn, Pawn::Focus, point);
    faceToward(pawn, point);
    stepToward(pawn, point);
}

void pollMoveToPoint(UObject* self, StateFrame& frame, float) {
    UObject& pawn = *self;
    const Vector kept = getV(pawn, Pawn::Destination);
    if (!alterDestination(pawn)) {
        frame.latentAction = 0;
        return;
    }
    const Vector destination = getV(pawn, Pawn::Destination);
    faceToward(pawn, destination);
    if (stepToward(pawn, destination))
        frame.latentAction = 0;
    setV(pawn, Pawn::Destination, kept);
}

// 502
void nativeMoveToActor(UObject* self, Frame& frame, void*) {
    UObject* target = readParameter<UObject*>(frame);
    const float speed = readOptionalParameter(frame, 1.0f);
    frame.endParameters();
    if (target == nullptr || !isPawnObject(self))
        return;
    UObject& pawn = *self;
    askSpeed(pawn, speed, false);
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

void pollMoveToActor(UObject* self, StateFrame& frame, float) {
    UObject& pawn = *self;
    UObject* target = ref(pawn, Pawn::MoveTarget);
    if (!actor::live(target)) {
        frame.latentAction = 0;
        return;
    }
    Vector aim = location(*target);
    if (physicsMode(pawn) == modeFlying && actor::isPawn(*target))
        aim.z += 0.7f * height(*target);
    else if (physicsMode(pawn) == modeSpider)
        aim = location(*target) - getV(pawn, Pawn::Floor) * radius(*target);
    setV(pawn, Pawn::Destination, aim);
    setV(pawn, Pawn::Focus, aim);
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
    if (!actor::live(target))
        return;
    setV(pawn, Pawn::Destination, location(*target));
    if (actor::isPawn(*target))
        setF(pawn, Pawn::DesiredSpeed, speed);
    if (!flag(pawn, Pawn::bCanSwim) && isWaterZone(physics::zoneOf(*target)))
        setF(pawn, Pawn::MoveTimer, -1.0f);
}

// 504
void nativeStrafeToPoint(UObject* self, Frame& frame, void*) {
    const Vector point = readParameter<Vector>(frame);
    const Vector focus = readParameter<Vector>(frame);
    const float speed = readOptionalParameter(frame, 1.0f);
    frame.endParameters();
    if (!isPawnObject(self))
        return;
    UObject& pawn = *self;
    setScriptValueAt<UObject*>(pawn, Pawn::MoveTarget, nullptr);
    askSpeed(pawn, speed, true);
    startMoveTimer(pawn, distanceTo(pawn, point));
    startLatent(pawn, strafeToPointLatent);
    setV(pawn, Pawn::Destination, point);
    setV(pawn, Pawn::Focus, focus);
    faceToward(pawn, focus);
    stepToward(pawn, point);
}

void pollStrafeToPoint(UObject* self, StateFrame& frame, float) {
    UObject& pawn = *self;
    const Vector kept = getV(pawn, Pawn::Destination);
    if (!alterDestination(pawn)) {
        frame.latentAction = 0;
        return;
    }
    faceToward(pawn, getV(pawn, Pawn::Focus));
    if (stepToward(pawn, getV(pawn, Pawn::Destination)))
        frame.latentAction = 0;
    setV(pawn, Pawn::Destination, kept);
}

// 506: MoveTarget stays as it was.
void nativeStrafeFacingActor(UObject* self, Frame& frame, void*) {
    const Vector point = readParameter<Vector>(frame);
    UObject* target = readParameter<UObject*>(frame);
    const float speed = readOptionalParameter(frame, 1.0f);
    frame.endParameters();
    if (target == nullptr || !isPawnObject(self))
        return;
    UObject& pawn = *self;
    askSpeed(pawn, speed, true);
    startMoveTimer(pawn, distanceTo(pawn, point));
    setV(pawn, Pawn::Destination, point);
    setScriptValueAt<UObject*>(pawn, Pawn::FaceTarget, target);
    setV(pawn, Pawn::Focus, location(*target));
    startLatent(pawn, strafeFacingLatent);
    faceToward(pawn, location(*target));
    stepToward(pawn, point);
}

void pollStrafeFacingActor(UObject* self, StateFrame& frame, float) {
    UObject& pawn = *self;
    UObject* target = ref(pawn, Pawn::FaceTarget);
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
    setV(pawn, Pawn::Destination, kept);
}

// 508
void nativeTurnToPoint(UObject* self, Frame& frame, void*) {
    const Vector point = readParameter<Vector>(frame);
    frame.endParameters();
    if (!isPawnObject(self))
        return;
    UObject& pawn = *self;
    setScriptValueAt<UObject*>(pawn, Pawn::MoveTarget, nullptr);
    startLatent(pawn, turnToPointLatent);
    setV(pawn, Pawn::Focus, point);
    applyGlideAcceleration(pawn);
    faceToward(pawn, point);
}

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
    setV(pawn, Pawn::Focus, location(*target));
    if (faceToward(pawn, location(*target)))
        frame.latentAction = 0;
}

// 527
void nativeAwaitLanding(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    if (!isPawnObject(self))
        return;
    setF(*self, Actor::LatentFloat, 2.5f);
    if (physicsMode(*self) == modeFalling)
        startLatent(*self, awaitLandingLatent);
}

void pollAwaitLanding(UObject* self, StateFrame& frame, float deltaSeconds) {
    if (physicsMode(*self) != modeFalling) {
        frame.latentAction = 0;
        return;
    }
    const float left = getF(*self, Actor::LatentFloat) - deltaSeconds;
    setF(*self, Actor::LatentFloat, left);
    if (left < 0)
        vm::callEvent(self, Name("LongFall"));
}

// Pawn.StopWaiting: ends a timed wait (native 256) at its next poll; nothing in any other latent action.
void nativeStopWaiting(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    if (self->stateFrame != nullptr && self->stateFrame->latentAction == waitSecondsLatent)
        setF(*self, Actor::LatentFloat, -1.0f);
}

// 523
void nativeJumpVelocity(UObject* self, Frame& frame, void* result) {
    frame.endParameters();
    if (!isPawnObject(self))
        return;
    const Vector launch = velocity(*self);
    storeResult(result,
                currentWorld != nullptr ? jumpVelocityTo(*self, launch, getV(*self, Pawn::Destination)) : launch);
}

// Whether the pawn stands at the node: within its height vertically and max(radius, 48) horizontally.
bool standsAt(const UObject& pawn, const UObject& node) {
    const Vector d = location(node) - location(pawn);
    const float reach = std::max(radius(pawn), 48.0f);
    return std::abs(d.z) < height(pawn) && d.x * d.x + d.y * d.y < reach * reach;
}

// The node answer of native 520: 1 yes, 0 no, -1 ask the reach test.
int nodeReach(World& world, const UObject& pawn, const UObject* node) {
    const bool isNode = actor::isOf(node, engineClasses().navigationPoint);
    if (!isNode || world.level->reachSpecs.empty() || radius(pawn) > 115)
        return -1;
    bool stoodAtOne = false;
    const UObject* moveTarget = ref(pawn, Pawn::MoveTarget);
    if (actor::live(moveTarget) && actor::isOf(moveTarget, engineClasses().navigationPoint) &&
        standsAt(pawn, *moveTarget)) {
        stoodAtOne = true;
        if (moveTarget == node || hasUsableSpec(world, pawn, moveTarget, node))
            return 1;
    }
    // The list is level data: a cycle in it must not hold the game, so the walk takes at most one step
    // per object in existence.
    const size_t maxSteps = allObjects().size();
    const UObject* n = world.levelInfo != nullptr ? ref(*world.levelInfo, LevelInfo::NavigationPointList) : nullptr;
    for (size_t steps = 0; steps < maxSteps && actor::isOf(n, engineClasses().navigationPoint); ++steps) {
        if (standsAt(pawn, *n)) {
            stoodAtOne = true;
            if (n == node || hasUsableSpec(world, pawn, n, node))
                return 1;
        }
        n = ref(*n, NavigationPoint::nextNavigationPoint);
    }
    if (stoodAtOne && physicsMode(pawn) != modeFlying)
        return 0;
    return -1;
}

// 520
void nativeCanReachActor(UObject* self, Frame& frame, void* result) {
    UObject* target = readParameter<UObject*>(frame);
    frame.endParameters();
    World* world = currentWorld;
    if (target == nullptr || world == nullptr || world->level == nullptr || !isPawnObject(self)) {
        storeResult(result, false);
        return;
    }
    UObject* node = target;
    if (actor::isOf(target, engineClasses().inventory)) {
        const uint8_t* marker = target->propertyValue(Name("myMarker"));
        UObject* markerObject = nullptr;
        if (marker != nullptr)
            std::memcpy(&markerObject, marker, sizeof markerObject);
        if (markerObject != nullptr)
            node = markerObject;
    }
    const int answer = nodeReach(*world, *self, node);
    storeResult(result, answer >= 0 ? answer == 1 : canReachActor(*world, *self, target, false) != 0);
}

// 521
void nativeCanReachPoint(UObject* self, Frame& frame, void* result) {
    const Vector point = readParameter<Vector>(frame);
    frame.endParameters();
    World* world = currentWorld;
    storeResult(result, world != nullptr && world->level != nullptr && isPawnObject(self) &&
                            canReachPoint(*world, *self, false, point) != 0);
}

constexpr vm::NumberedNative pawnNatives[] = {
    {500, &nativeMoveToPoint},      {502, &nativeMoveToActor},   {504, &nativeStrafeToPoint},
    {506, &nativeStrafeFacingActor}, {508, &nativeTurnToPoint},   {510, &nativeTurnToActor},
    {520, &nativeCanReachActor},    {521, &nativeCanReachPoint}, {523, &nativeJumpVelocity},
    {527, &nativeAwaitLanding},
};

constexpr vm::NamedNative pawnNamedNatives[] = {{"Pawn", "StopWaiting", &nativeStopWaiting}};

struct PollRow {
    int32_t latentAction;
    LatentPoll poll;
};

constexpr PollRow pawnPolls[] = {
    {moveToPointLatent, &pollMoveToPoint},     {moveToActorLatent, &pollMoveToActor},
    {strafeToPointLatent, &pollStrafeToPoint}, {strafeFacingLatent, &pollStrafeFacingActor},
    {turnToPointLatent, &pollTurnToPoint},     {turnToActorLatent, &pollTurnToActor},
    {awaitLandingLatent, &pollAwaitLanding},
};

} // namespace

void registerPawnNatives() {
    for (const vm::NumberedNative& row : pawnNatives)
        registerNative(row.number, row.function);
    for (const vm::NamedNative& row : pawnNamedNatives)
        registerNativeByName(row.className, row.functionName, row.function);
    for (const PollRow& row : pawnPolls)
        registerLatentPoll(row.latentAction, row.poll);
}

} // namespace hv
