/*
 * Carries out the moves and script events of the physics modes, with both move and turnTo going
 * through World::moveActor, one with the current rotation and the other with a zero delta.
 */
#include "world/physics/PhysicsSupport.h"

#include "core/Name.h"
#include "vm/calls/ScriptCall.h"
#include "world/World.h"
#include "world/WorldOf.h"

namespace hv::physics {

bool hasHandler(UObject* actor, const char* event) { return vm::findEventFunction(actor, Name(event)) != nullptr; }

void sendEvent(UObject* actor, const char* event) { vm::callEvent(actor, Name(event)); }

bool move(UObject* actor, const Vector& delta, TraceHit& hit) {
    World* world = worldOf(actor);
    if (world == nullptr) {
        // Cleared, so that a caller reusing its hit does not read the previous move's result.
        hit = TraceHit{};
        return false;
    }
    return world->moveActor(actor, delta, actor::rotation(*actor), hit, false, false, false, false);
}

void turnTo(UObject* actor, const Rotator& rotation) {
    World* world = worldOf(actor);
    if (world == nullptr)
        return;
    TraceHit hit;
    world->moveActor(actor, Vector{}, rotation, hit, false, false, false, false);
}

void velocityFromMove(UObject& actor, float time) {
    if (time <= 0)
        return;
    // OldLocation must hold the place where the step began. A distance of 50 covered in 0.1
    // seconds gives 500.
    const Vector moved = actor::location(actor) - vectorAt(actor, offsets::Actor::OldLocation);
    setVelocity(actor, {moved.x / time, moved.y / time, moved.z / time});
}

} // namespace hv::physics
