/*
 * Flies an actor through one step in straight moves, with a new pass after each bounce. A pass
 * updates Velocity from water drag, acceleration and the speed limit, moves, and reports a hit
 * through the HitWall event, whose handler may destroy the actor or change its mode or bBounce.
 * Those are therefore tested again after the event. At the end an actor that does not bounce gets
 * its Velocity from the distance it really covered.
 */
#include "world/physics/PhysicsDispatch.h"

#include "core/VectorMath.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorEvents.h"
#include "world/physics/PhysicsModes.h"
#include "world/physics/PhysicsSupport.h"
#include "world/physics/PhysicsZone.h"

namespace hv {

using namespace physics;

namespace {

constexpr uint8_t fallingMode = 2;
// A projectile hits at most three times in one step.
constexpr int maxPasses = 3;

} // namespace

void projectileStep(UObject* actor, float time) {
    if (zoneNumber(*actor) == 0) {
        // Outside the level. An actor that may not be destroyed just skips its move.
        if (World* world = worldOf(actor))
            world->destroyActor(actor);
        return;
    }
    setVector(*actor, offsets::Actor::OldLocation, actor::location(*actor));
    actor::setFlag(*actor, offsets::Actor::bJustTeleported, false);
    const bool projectile = actor::isOf(actor, engineClasses().projectile);
    float remaining = time;
    for (int pass = 0; time > 0;) {
        Vector v = velocity(*actor);
        if (const UObject* zone = zoneOf(*actor); isWaterZone(zone))
            v = v * (1 - 0.2f * fluidFriction(zone) * remaining);
        v = v + acceleration(*actor) * remaining;
        // MaxSpeed is a Projectile property, so it is read only from actors of that class.
        if (projectile) {
            const float maxSpeed = floatAt(*actor, offsets::Projectile::MaxSpeed);
            if (vectorSize(v) > maxSpeed)
                v = unitVector(v) * maxSpeed;
        }
        setVelocity(*actor, v);
        // Every pass moves by the whole step's velocity.
        TraceHit hit;
        move(actor, v * time, hit);
        if (hit.time >= 1.0f)
            break;
        // The flag was cleared before the loop, so finding it set means the actor was teleported
        // during this step.
        if (gone(actor) || actor::flag(*actor, offsets::Actor::bJustTeleported))
            return;
        sendHitWall(actor, hit.normal, hit.actor);
        if (gone(actor) || !actor::flag(*actor, offsets::Actor::bBounce))
            break;
        // The third hit ends the step without deriving Velocity from the distance.
        if (pass == maxPasses - 1) {
            if (actor::physics(*actor) == fallingMode)
                physFalling(actor, 0, maxPasses);
            return;
        }
        // A hit at 0.25 of the way leaves 0.075 of 0.1 seconds. This remainder scales drag and
        // acceleration in the next pass.
        remaining = (1 - hit.time) * remaining;
        ++pass;
        if (actor::physics(*actor) == fallingMode) {
            physFalling(actor, remaining, pass);
            if (gone(actor))
                return;
        }
        if (remaining <= 0)
            break;
    }
    // A bouncing actor keeps the velocity it has now, and after a teleport the distance from
    // OldLocation is no measure of speed.
    if (!actor::flag(*actor, offsets::Actor::bBounce) && !gone(actor) &&
        !actor::flag(*actor, offsets::Actor::bJustTeleported))
        velocityFromMove(*actor, time);
}

} // namespace hv
