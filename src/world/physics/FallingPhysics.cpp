/*
 * Moves a falling actor through one frame and settles how the fall ends. physFalling cuts the time
 * into sub-steps; each takes a mid-step velocity from fallingVelocity, moves the actor, answers
 * what it hit, and works out the end velocity from the distance really covered. A steep surface
 * goes through processHitWall and slideAlongWall, while a floor goes to processLanded, which can
 * pass unused time on to walking. Moves and events may destroy the actor or change its physics
 * mode, hence the repeated tests after them.
 */
#include "world/physics/PhysicsModes.h"

#include "core/VectorMath.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorEvents.h"
#include "world/actors/ActorRelations.h"
#include "world/physics/MovementRoutines.h"
#include "world/physics/PhysicsRandom.h"
#include "world/physics/PhysicsSupport.h"
#include "world/physics/PhysicsZone.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv {

using namespace physics;
using namespace offsets::Actor;

namespace {

constexpr uint8_t none = 0;
constexpr uint8_t walking = 1;
constexpr uint8_t falling = 2;
constexpr uint8_t swimming = 3;
constexpr int maxIterations = 8;
constexpr float maxTick = 0.1f;
// The apex split leaves out parts shorter than this.
constexpr float minApexPart = 0.015f;
// Level, movers and projectile targets, no pawns: what a landing pawn looks for under its middle.
constexpr uint32_t landingTraceFlags = 0xE6;

bool isPlayer(const UObject* a) { return isPawnClass(a) && actor::flag(*a, offsets::Pawn::bIsPlayer); }

Vector dividedBy(const Vector& v, float d) { return {v.x / d, v.y / d, v.z / d}; }

// Pawns steer a little in the air; a pawn that drifts against a ladder starts walking on it. True when it
// did.
bool airControl(UObject* a, float time) {
    float maxAccel = 0.05f * floatAt(*a, offsets::Pawn::AccelRate);
    const Vector v = velocity(*a);
    const float speed = vectorSize({v.x, v.y, 0});
    // A nearly still pawn gets enough extra acceleration to reach speed 10 within `time`: at speed
    // 4 with 0.05 s this adds 6 / 0.05 = 120. Without time the cap is lifted instead of dividing
    // by zero.
    if (speed < 10)
        maxAccel += time > 0 ? (10 - speed) / time : std::numeric_limits<float>::infinity();
    // Replaces the cap worked out so far, so steering adds next to nothing above GroundSpeed.
    if (speed > floatAt(*a, offsets::Pawn::GroundSpeed))
        maxAccel = 1;
    Vector acc = acceleration(*a);
    acc.z = 0;
    if (vectorSize(acc) > maxAccel)
        acc = unitVector(acc) * maxAccel;
    setAcceleration(*a, acc);
    if (!checkLadder(a, unitVector(acc)))
        return false;
    setVelocity(*a, {});
    setPhysics(a, walking, nullptr);
    return true;
}

// After a wall slide: along the wall, then along a second one; a V between two upward slopes, or a floor
// met on the way, lands. True when the fall ended here (or the actor went).
bool slideAlongWall(UObject* a, const Vector& delta, TraceHit& hit, int iteration) {
    const Vector n = hit.normal;
    // Takes out the part of delta that points into the wall and keeps the share not yet moved:
    // delta (10, 0, -10) against normal (-1, 0, 0) at hit time 0.25 gives (0, 0, -7.5).
    Vector slide = (delta - n * dot(delta, n)) * (1 - hit.time);
    if (dot(slide, delta) < 0)
        return false;
    move(a, slide, hit);
    if (gone(a))
        return true;
    if (!(hit.time < 1))
        return false;
    // A normal with z above 0.7, a slope of up to about 45 degrees, counts as floor. The landing
    // gets no time left to walk with.
    if (hit.normal.z > 0.7f) {
        processLanded(a, hit.normal, hit.actor, iteration, 0);
        return true;
    }
    // Copied because the next move rewrites `hit`, while the V test below still needs this normal
    // and actor.
    const TraceHit second = hit;
    processHitWall(a, second.normal, second.actor);
    if (gone(a) || actor::physics(*a) != falling)
        return true;
    adjustForSecondWall(unitVector(delta), slide, second.normal, n, second.time);
    move(a, slide, hit);
    if (gone(a))
        return true;
    // Both slopes lean upward and face each other, and the adjusted slide has no vertical part
    // left, so the actor rests in the crease although neither slope is a floor by itself.
    if (n.z > 0 && second.normal.z > 0 && slide.z == 0 && dot(n, second.normal) < 0) {
        processLanded(a, second.normal, second.actor, iteration, 0);
        return true;
    }
    if (hit.time < 1 && hit.normal.z > 0.7f) {
        processLanded(a, hit.normal, hit.actor, iteration, 0);
        return true;
    }
    return false;
}

} // namespace

// Gives the velocity at the middle of the step, hence the factor 0.5: under constant acceleration,
// mid velocity times tick is the exact distance. From rest with gravity -1000 and tick 0.1 it is
// -50, which moves the actor by -5. The first matching case wins: water, bobbing decoration,
// player pawn sinking feet first into water, plain fall.
Vector fallingVelocity(UObject* a, const Vector& oldVel, float tick) {
    UObject* zone = zoneOf(*a);
    const Vector g = gravity(zone);
    const Vector acc = acceleration(*a);
    if (isWaterZone(zone)) {
        // Buoyancy equal to Mass cancels gravity, and a larger one lifts the actor. The lower
        // bound of 1 keeps a zero Mass out of the division.
        const float k = 1 - floatAt(*a, Buoyancy) / std::max(floatAt(*a, Mass), 1.0f);
        return oldVel * (1 - 2 * fluidFriction(zone) * tick) + (g * k + acc) * 0.5f * tick;
    }
    if (isDecoration(a) && actor::flag(*a, offsets::Decoration::bBobbing))
        return oldVel + (g * 0.5f + acc) * 0.5f * tick;
    if (isPlayerPawn(a) && oldVel.z < 0) {
        UObject* foot = zoneOf(*a, offsets::Pawn::FootRegion);
        if (isWaterZone(foot))
            return oldVel * (1 - tick * fluidFriction(foot)) + (g + acc) * 0.5f * tick;
    }
    return oldVel + (g + acc) * 0.5f * tick;
}

// `iterations` counts the sub-steps already used in this frame. It is passed on to landing and
// walking, so the count does not start afresh when the mode changes.
void physFalling(UObject* a, float time, int iterations) {
    World* world = worldOf(a);
    if (world == nullptr || gone(a))
        return;
    // Outside the level.
    if (zoneNumber(*a) == 0) {
        if (isPlayer(a))
            return;
        setPhysics(a, none, nullptr);
        world->destroyActor(a);
        return;
    }
    const bool pawn = isPawnClass(a);
    if (pawn && airControl(a, time))
        return;
    if (!(time > 0) || iterations >= maxIterations)
        return;

    const bool player = isPlayerPawn(a);
    float remaining = time;
    int iteration = iterations;
    int bounces = 0;
    bool skipApex = false;
    while (remaining > 0 && iteration < maxIterations) {
        ++iteration;
        // Halving a remainder just above maxTick avoids a tiny last step: 0.15 becomes 0.075 and
        // 0.075, not 0.1 and 0.05.
        float tick = remaining <= maxTick ? remaining : std::min(0.5f * remaining, maxTick);
        remaining -= tick;

        setVector(*a, OldLocation, actor::location(*a));
        // Cleared before the move, so that when it is set afterwards the distance from OldLocation
        // is known not to be a travelled one.
        actor::setFlag(*a, bJustTeleported, false);
        Vector oldVel = velocity(*a);
        setVelocity(*a, fallingVelocity(a, oldVel, tick));

        // The vertical speed changes sign within the sub-step: end it at the top of the arc.
        const float vz = velocity(*a).z;
        // The sub-step after a split starts near the top of the arc; leaving the test out once
        // keeps it from being split again.
        if (skipApex) {
            skipApex = false;
        } else if ((oldVel.z > 0) != (vz > 0) && std::fabs(oldVel.z) > 5 && std::fabs(vz) > 5) {
            skipApex = true;
            // The share of the tick spent before the top, taken from the two speeds: 30 up and 20
            // down give 0.6, so a tick of 0.1 ends at 0.06 and 0.04 goes back to `remaining`.
            const float f = std::fabs(oldVel.z) / (std::fabs(oldVel.z) + std::fabs(vz));
            if (f * tick > minApexPart && (1 - f) * tick > minApexPart) {
                remaining += (1 - f) * tick;
                tick = f * tick;
                setVelocity(*a, fallingVelocity(a, oldVel, tick));
            }
        }

        // A pawn that is not the player drifts only with a strong current.
        Vector current = zoneVelocity(zoneOf(*a));
        // Compares squares: the current must be faster than 200.
        if (pawn && !player && !(sizeSquared(current) > 40000))
            current = {};
        const Vector delta = (velocity(*a) + current) * tick;
        TraceHit hit;
        move(a, delta, hit);
        if (gone(a))
            return;
        // The move took the pawn into swimming, which gets the unmoved part of this sub-step as
        // well as the time after it.
        if (pawn && actor::physics(*a) == swimming) {
            physSwimming(a, (1 - hit.time) * tick + remaining);
            return;
        }
        if (actor::physics(*a) != falling)
            return;

        if (hit.time < 1) {
            if (actor::flag(*a, bBounce)) {
                sendHitWall(a, hit.normal, hit.actor);
                if (gone(a) || actor::physics(*a) == none)
                    return;
                // Only the first two bounces get their unused time back, which limits the work for
                // an actor caught between surfaces.
                if (bounces < 2)
                    remaining += (1 - hit.time) * tick;
                ++bounces;
            } else if (hit.normal.z > 0.7f) {
                // The landing speed is the distance covered over the time it took. Very early hits
                // are left out, since dividing by almost no time would give a wild speed.
                if (!actor::flag(*a, bJustTeleported) && hit.time > 0.1f && hit.time * tick > 0.003f)
                    setVelocity(*a, dividedBy(actor::location(*a) - vectorAt(*a, OldLocation), hit.time * tick));
                processLanded(a, hit.normal, hit.actor, iteration, (1 - hit.time) * tick + remaining);
                return;
            } else {
                processHitWall(a, hit.normal, hit.actor);
                if (gone(a) || actor::physics(*a) != falling)
                    return;
                if (slideAlongWall(a, delta, hit, iteration))
                    return;
                // With the old horizontal speed set to the one really achieved, the extrapolation
                // below returns that same speed and does not bring back the part lost to the wall.
                const Vector moved = actor::location(*a) - vectorAt(*a, OldLocation);
                oldVel.x = moved.x / tick;
                oldVel.y = moved.y / tick;
            }
        }

        if (!actor::flag(*a, bBounce) && !actor::flag(*a, bJustTeleported)) {
            // The end-of-step velocity from the mid-step one.
            Vector v = dividedBy(actor::location(*a) - vectorAt(*a, OldLocation), tick);
            // Extrapolates to the end of the step: 0 before and -50 in the middle give -100. It is
            // left out when a falling actor was slowed, because -100 before and -20 covered would
            // throw it up at +60.
            if (oldVel.z > v.z || oldVel.z >= 0)
                v = v * 2.0f - oldVel;
            const float terminal = terminalVelocity(zoneOf(*a));
            if (vectorSize(v) > terminal)
                v = unitVector(v) * terminal;
            setVelocity(*a, v);
        }
    }
}

void processLanded(UObject* a, const Vector& hitNormal, UObject* hitActor, int iterations, float remaining) {
    World* world = worldOf(a);
    if (world == nullptr || gone(a))
        return;
    const bool pawn = isPawnClass(a);
    if (pawn) {
        const Vector at = actor::location(*a);
        const Vector cylinder = actor::cylinderExtent(*a);
        TraceHit under;
        // The sweep uses a cylinder a tenth smaller, so a ledge touched only by the rim is not
        // found. With cylinder.x at 20 it reaches 12 down.
        const Vector below{at.x, at.y, at.z - (0.2f * cylinder.x + 8)};
        if (!world->singleLineCheck(under, at, below, cylinder * 0.9f, a, landingTraceFlags)) {
            // Caught by an edge, nothing under its middle: to a free spot nearby, nudged, still falling.
            Vector spot = at;
            // A spot equal to the present place does not count; the pawn then lands normally.
            if (world->findSpot(cylinder * 1.1f, spot, false, false) && !(spot == at)) {
                world->farMoveActor(a, spot, false, false);
                if (gone(a))
                    return;
                Vector v = velocity(*a);
                v.x += 60 * physicsRandom() - 30;
                v.y += 60 * physicsRandom() - 30;
                setVelocity(*a, v);
                return;
            }
        }
    } else if (isDecoration(a)) {
        setScriptValueAt<int32_t>(*a, offsets::Decoration::numLandings, 0);
    }

    sendLanded(a, hitNormal);
    if (gone(a))
        return;
    // A Landed handler may already have chosen another mode, and that choice is kept.
    if (actor::physics(*a) == falling) {
        if (pawn) {
            setPhysics(a, walking, hitActor);
        } else {
            setPhysics(a, none, hitActor);
            setVelocity(*a, {});
        }
        if (gone(a))
            return;
    }
    if (pawn && actor::physics(*a) == walking) {
        setAcceleration(*a, unitVector(acceleration(*a)));
        // Leftovers of 0.01 s or less are dropped.
        if (remaining > 0.01f)
            physWalking(a, remaining, iterations);
    }
}

} // namespace hv
