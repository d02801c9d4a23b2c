/*
 * Script natives that move, turn and destroy actors and set their collision, owner, base, timer
 * and physics. Each native first reads its parameters from the frame in order, then calls
 * endParameters, and only then acts, mostly by handing over to the world or to the relation and
 * physics functions. The moves and tests that need a world store false when there is none.
 */
#include "natives/actors/MovementNatives.h"

#include "core/Frame.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorRelationTests.h"
#include "world/actors/ActorRelations.h"
#include "world/actors/ActorState.h"
#include "world/physics/ActorMovement.h"
#include "world/physics/PhysicsDispatch.h"

#include <algorithm>

namespace hv::natives {

namespace {

using vm::readOptionalParameter;
using vm::readParameter;
using vm::storeResult;

// The hit record the moves fill and nobody reads: nothing hit.
TraceHit freshHit() {
    return TraceHit{};
}

// Shared by nativeMove and nativeSetRotation. The rotation is the one to end up with, not a
// change, so a plain move passes the actor's current rotation and a plain turn passes a zero
// delta. The world is found from the actor here, not from the frame.
bool moveBy(UObject* self, const Vector& delta, const Rotator& rotation) {
    World* world = worldOf(self);
    if (world == nullptr)
        return false;
    TraceHit hit = freshHit();
    return world->moveActor(self, delta, rotation, hit, false, false, false, false);
}

} // namespace

// Each flag left out keeps its value; the actor is filed again all the same.
void nativeSetCollision(UObject* self, Frame& frame, void*) {
    using namespace offsets::Actor;
    // The three reads must keep this order, since each takes the next parameter from the frame. A
    // call that gives only the first value changes bCollideActors and passes the other two flags
    // on as they are now.
    const bool collideActors = readOptionalParameter(frame, actor::flag(*self, bCollideActors));
    const bool blockActors = readOptionalParameter(frame, actor::flag(*self, bBlockActors));
    const bool blockPlayers = readOptionalParameter(frame, actor::flag(*self, bBlockPlayers));
    frame.endParameters();
    setCollision(self, collideActors, blockActors, blockPlayers);
}

void nativeMove(UObject* self, Frame& frame, void* result) {
    const Vector delta = readParameter<Vector>(frame);
    frame.endParameters();
    storeResult(result, moveBy(self, delta, actor::rotation(*self)));
}

void nativeSetLocation(UObject* self, Frame& frame, void* result) {
    const Vector location = readParameter<Vector>(frame);
    frame.endParameters();
    World* world = worldOf(frame);
    // Takes the destination itself, where nativeMove takes a distance from the present place.
    storeResult(result, world != nullptr && world->farMoveActor(self, location, false, false));
}

void nativeSetOwner(UObject* self, Frame& frame, void*) {
    UObject* owner = readParameter<UObject*>(frame);
    frame.endParameters();
    setOwner(self, owner);
}

void nativeDestroy(UObject* self, Frame& frame, void* result) {
    frame.endParameters();
    World* world = worldOf(frame);
    // Nothing touches self after destroyActor; only the result is stored.
    storeResult(result, world != nullptr && world->destroyActor(self));
}

void nativeSetTimer(UObject* self, Frame& frame, void*) {
    using namespace offsets::Actor;
    const float rate = readParameter<float>(frame);
    const bool loop = readParameter<bool>(frame);
    frame.endParameters();
    // The count restarts at 0, so time counted under an earlier timer does not carry over into the
    // new rate.
    setScriptValueAt(*self, TimerCounter, 0.0f);
    setScriptValueAt(*self, TimerRate, rate);
    actor::setFlag(*self, bTimerLoop, loop);
}

// The size changes even without a world; only the re-filing needs one.
void nativeSetCollisionSize(UObject* self, Frame& frame, void* result) {
    const float radius = readParameter<float>(frame);
    const float height = readParameter<float>(frame);
    frame.endParameters();
    setScriptValueAt(*self, offsets::Actor::CollisionRadius, radius);
    setScriptValueAt(*self, offsets::Actor::CollisionHeight, height);
    // Both sizes must be written before this update, so that the actor is filed with its new
    // cylinder and not the old one.
    if (World* world = worldOf(frame))
        world->collisionHash.update(self);
    // True with or without a world, unlike the result of the moves.
    storeResult(result, true);
}

void nativeSetBase(UObject* self, Frame& frame, void*) {
    UObject* base = readParameter<UObject*>(frame);
    frame.endParameters();
    setBase(self, base, true);
}

void nativeSetRotation(UObject* self, Frame& frame, void* result) {
    const Rotator rotation = readParameter<Rotator>(frame);
    frame.endParameters();
    // The turn goes through moveActor instead of writing the rotation directly, so the script gets
    // that call's verdict as its result.
    storeResult(result, moveBy(self, Vector{}, rotation));
}

void nativeIsOverlapping(UObject* self, Frame& frame, void* result) {
    UObject* other = readParameter<UObject*>(frame);
    frame.endParameters();
    // None overlaps nothing: the test stops before actorsOverlap is given a null actor.
    storeResult(result, other != nullptr && actorsOverlap(self, other));
}

void nativePlayerPawn(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    const World* world = worldOf(frame);
    // The script gets None when the frame has no world.
    storeResult(result, world != nullptr ? world->player() : nullptr);
}

void nativeInStasis(UObject* self, Frame& frame, void* result) {
    frame.endParameters();
    const World* world = worldOf(frame);
    storeResult(result, world != nullptr && world->isInStasis(*self));
}

// LastRenderTime is looked up by name, so any class that declares it will do.
void nativeTimeSinceRendered(UObject* self, Frame& frame, void* result) {
    frame.endParameters();
    float since = 0.0f;
    const World* world = worldOf(frame);
    // Null when the class does not declare the property; the result then stays 0, the same as for
    // an actor rendered just now.
    const uint8_t* rendered = self->propertyValue(Name("LastRenderTime"));
    if (world != nullptr && rendered != nullptr) {
        float last = 0.0f;
        std::copy_n(rendered, sizeof last, reinterpret_cast<uint8_t*>(&last));
        // At world time 12.5 a last render at 10 gives 2.5. A stamp later than the world's time
        // gives 0 instead of a negative age.
        since = std::max(world->timeSeconds - last, 0.0f);
    }
    storeResult(result, since);
}

void nativeMoveSmooth(UObject* self, Frame& frame, void* result) {
    const Vector delta = readParameter<Vector>(frame);
    frame.endParameters();
    // Cleared before the move, and even without a world, so a value left from an earlier teleport
    // is gone when moveSmooth starts.
    actor::setFlag(*self, offsets::Actor::bJustTeleported, false);
    storeResult(result, worldOf(frame) != nullptr && moveSmooth(self, delta));
}

void nativeSetPhysics(UObject* self, Frame& frame, void*) {
    const uint8_t mode = readParameter<uint8_t>(frame);
    // A floor left out of the call reaches setPhysics as null.
    UObject* floor = readOptionalParameter<UObject*>(frame, nullptr);
    frame.endParameters();
    setPhysics(self, mode, floor);
}

// Physics moves the actor in its world: without one nothing happens.
void nativeAutonomousPhysics(UObject* self, Frame& frame, void*) {
    const float deltaSeconds = readParameter<float>(frame);
    frame.endParameters();
    if (worldOf(frame) != nullptr)
        performPhysics(self, deltaSeconds);
}

} // namespace hv::natives
