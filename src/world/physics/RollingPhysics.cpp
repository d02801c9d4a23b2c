/*
 * Rolls an actor over the ground in short sub-steps. Velocity is worked out once from friction,
 * drag and acceleration, and every sub-step then moves along it plus the zone's own velocity,
 * sliding along walls or bouncing. A probe in the direction of gravity next looks for ground:
 * ground that holds leads to the next sub-step, while missing or steep ground sends "Falling" and
 * normally hands the remaining time to physFalling. Moves and events can destroy the actor, so
 * that is tested after them before work goes on.
 */
#include "core/VectorMath.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorEvents.h"
#include "world/actors/ActorRelations.h"
#include "world/physics/MovementRoutines.h"
#include "world/physics/PhysicsModes.h"
#include "world/physics/PhysicsSupport.h"
#include "world/physics/PhysicsZone.h"

#include <algorithm>
#include <cmath>

namespace hv {

using namespace physics;

namespace {

constexpr uint8_t fallingMode = 2;
constexpr uint8_t rollingMode = 7;
constexpr int maxRollingSubSteps = 8;
constexpr int maxBounces = 2;
// Ground this steep or steeper (normal z below it) does not hold a rolling actor.
constexpr float minFloorZ = 0.7f;
constexpr float noComponent = 0.0001f;

bool isNone(const Vector& v) {
    return std::fabs(v.x) < noComponent && std::fabs(v.y) < noComponent && std::fabs(v.z) < noComponent;
}

float horizontalDistance(const Vector& a, const Vector& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

} // namespace

void physRolling(UObject* actor, float time) {
    if (worldOf(actor) == nullptr)
        return;
    UObject& a = *actor;
    const UObject* zone = zoneOf(a);
    const float friction = groundFriction(zone);
    const Vector accel = acceleration(a);
    Vector v = velocity(a);
    // Friction bends the velocity toward the acceleration. With velocity (100, 0, 0), acceleration
    // along +y, friction 8 and 0.05 seconds, the factor is 40 and the result (60, 40, 0).
    v = v - (unitVector(v) - unitVector(accel)) * (vectorSize(v) * time * friction);
    v = v * (1 - time * fluidFriction(zone)) + accel * time;
    setVelocity(a, v);
    const Vector moveVel = v + zoneVelocity(zone);
    // The probe is 16 units long and points up when the zone's gravity does.
    const Vector probe{0, 0, gravity(zone).z > 0 ? 16.0f : -16.0f};
    const Vector oldLocation = actor::location(a);
    setVector(a, offsets::Actor::OldLocation, oldLocation);
    actor::setFlag(a, offsets::Actor::bJustTeleported, false);
    float remaining = time;
    int bounces = 0;
    for (int iteration = 1; remaining > 0 && iteration <= maxRollingSubSteps; ++iteration) {
        // Long steps are cut so that no sub-step exceeds 0.1 seconds and the last two share what
        // is left: 0.15 runs as 0.075 and 0.075.
        const float tick = remaining > 0.1f ? std::min(0.5f * remaining, 0.1f) : remaining;
        remaining -= tick;
        const Vector delta = moveVel * tick;
        const Vector start = actor::location(a);
        if (!isNone(delta)) {
            TraceHit hit;
            move(actor, delta, hit);
            if (hit.time < 1.0f && !gone(actor)) {
                sendHitWall(actor, hit.normal, hit.actor);
                if (actor::flag(a, offsets::Actor::bBounce)) {
                    // The time a bounce cut off is given back, so a hit at 0.25 of a 0.08 second
                    // sub-step returns 0.06. The limit keeps an actor between two walls from
                    // gaining time without end.
                    if (bounces < maxBounces) {
                        remaining += (1 - hit.time) * tick;
                        ++bounces;
                    }
                } else if (!gone(actor)) {
                    // Takes out the part that runs into the wall and keeps the share not yet
                    // moved. A delta of (10, 0, 0) against normal (-0.6, 0, 0.8), hit halfway,
                    // leaves (3.2, 0, 2.4).
                    Vector slide = (delta - hit.normal * dot(delta, hit.normal)) * (1 - hit.time);
                    if (dot(slide, delta) >= 0) {
                        const Vector firstNormal = hit.normal;
                        move(actor, slide, hit);
                        if (hit.time < 1.0f && !gone(actor)) {
                            sendHitWall(actor, hit.normal, hit.actor);
                            adjustForSecondWall(unitVector(moveVel), slide, hit.normal, firstNormal, hit.time);
                            if (!gone(actor))
                                move(actor, slide, hit);
                        }
                    }
                }
            }
        }
        if (gone(actor))
            return;
        TraceHit ground;
        // The probe is a real move, so on ground that holds it also keeps the actor pressed down
        // over dips.
        move(actor, probe, ground);
        if (gone(actor))
            return;
        float floorZ = ground.normal.z;
        // Lower friction makes gentler slopes slick: at friction 8 the normal's z must be below
        // 0.4125, at friction 4 below 0.825. A level floor, with z of 1, is left out.
        if (ground.time < 1.0f && ground.normal.z < 1 && ground.normal.z * friction < 3.3f) {
            // Slick ground: the actor slides down the slope over the whole step's time.
            float f = time * time;
            // Friction 2 over 0.1 seconds gives 0.01 / 4 = 0.0025, so gravity of -950 pulls by
            // 2.375 units. At 0.5 or less the division is skipped.
            if (friction > 0.5f)
                f /= 2 * friction;
            const Vector pull = gravity(zone) * f;
            const Vector slide = pull - ground.normal * dot(pull, ground.normal);
            if (dot(slide, pull) >= 0) {
                TraceHit slid;
                move(actor, slide, slid);
                if (gone(actor))
                    return;
                // Sliding from a steep slope onto flatter ground counts as having found a floor.
                floorZ = std::max(floorZ, slid.normal.z);
            }
        }
        if (ground.time < 1.0f && floorZ >= minFloorZ) {
            // An actor that stays on its present base makes no new floor contact.
            if (ground.actor != actor::base(a))
                contactFloor(actor, ground.actor);
            continue;
        }
        // The ground ends or is too steep: back up and roll off.
        TraceHit back;
        // Undoes the part of the probe that was travelled: stopped at 0.25 it went 4 units, and 4
        // are taken back.
        move(actor, probe * -ground.time, back);
        if (gone(actor))
            return;
        const float moved = horizontalDistance(start, actor::location(a));
        const float planned = vectorSize(delta);
        // The part of this sub-step the actor did not get to roll.
        const float unused = moved < planned ? tick * (1 - moved / planned) : 0.0f;
        sendEvent(actor, "Falling");
        if (gone(actor))
            return;
        // The event's handler may have chosen another mode, which is then kept.
        if (actor::physics(a) == rollingMode)
            setPhysics(actor, fallingMode, nullptr);
        if (actor::physics(a) == fallingMode) {
            remaining += unused;
            Vector fall = velocity(a);
            // The fall takes over the horizontal speed really reached since the step began. Some
            // time must have been spent, or the division would be by zero.
            if (!actor::flag(a, offsets::Actor::bJustTeleported) && remaining < time) {
                const Vector covered = actor::location(a) - oldLocation;
                fall.x = covered.x / (time - remaining);
                fall.y = covered.y / (time - remaining);
            }
            fall.z = 0;
            setVelocity(a, fall);
            // A remainder of 0.005 seconds or less is dropped, and the new mode starts with the
            // next step.
            if (remaining > 0.005f)
                physFalling(actor, remaining, iteration);
            return;
        }
        // Kept neither rolling nor falling: it spends the unused part along moveVel and goes on.
        TraceHit onward;
        move(actor, moveVel * unused, onward);
        if (gone(actor))
            return;
    }
    // Reached when the step ends without a fall, so Velocity reflects walls and slopes met on the
    // way.
    if (!actor::flag(a, offsets::Actor::bJustTeleported))
        velocityFromMove(a, time);
}

} // namespace hv
