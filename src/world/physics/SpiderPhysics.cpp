/*
 * Moves a pawn along whatever surface it clings to, with that surface's normal kept in the pawn's
 * Floor property. A step first works out the velocity, makes sure there is a surface, and turns
 * DesiredRotation to match it. Each sub-step then moves along the surface, deals with what it
 * hits, and presses the pawn back against Floor. When nothing is there to press against,
 * findSpiderSurface looks around, and if that fails too it runs the fall itself, so its callers
 * only return. Moves and events can destroy the pawn, which is why that is tested so often.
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
#include <numbers>

namespace hv {

using namespace physics;

namespace {

constexpr uint8_t fallingMode = 2;
constexpr uint8_t spiderMode = 10;
// Level and movers, no source actor.
constexpr uint32_t surfaceTraceFlags = 0x86;
constexpr int maxSpiderIterations = 8;
constexpr float noComponent = 0.0001f;

bool isNone(const Vector& v) {
    return std::fabs(v.x) < noComponent && std::fabs(v.y) < noComponent && std::fabs(v.z) < noComponent;
}

Vector floorOf(const UObject& pawn) { return vectorAt(pawn, offsets::Pawn::Floor); }
void setFloor(UObject& pawn, const Vector& n) { setVector(pawn, offsets::Pawn::Floor, n); }

// The move that presses the spider back onto its surface.
Vector stickOf(const UObject& pawn) {
    // Against the normal and 4 units longer than a step: with MaxStepHeight 25 on a level floor it
    // is 29 units down.
    return floorOf(pawn) * -(floatAt(pawn, offsets::Pawn::MaxStepHeight) + 4);
}

bool traceSurface(UObject* pawn, const Vector& delta) {
    TraceHit hit;
    const Vector from = actor::location(*pawn);
    return worldOf(pawn)->singleLineCheck(hit, from, from + delta, actor::cylinderExtent(*pawn), nullptr,
                                          surfaceTraceFlags) &&
           hit.time != 1.0f;
}

// An angle of at most half a turn either way, truncated and kept to 16 bits.
int32_t angle16(double radians) {
    // A quarter turn is 16384, and minus a quarter turn wraps to 49152.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(radians * 32768.0 / std::numbers::pi)) &
                                0xFFFFu);
}

// Velocity x and y from the distance covered since `from` over the time spent, before a fall takes over.
void horizontalVelocitySince(UObject* pawn, const Vector& from, float spent) {
    // A teleport makes the distance meaningless, and no time spent would divide by zero.
    if (actor::flag(*pawn, offsets::Actor::bJustTeleported) || spent <= 0)
        return;
    const Vector moved = actor::location(*pawn) - from;
    Vector v = velocity(*pawn);
    v.x = moved.x / spent;
    v.y = moved.y / spent;
    setVelocity(*pawn, v);
}

// "Falling", then falling physics when it is still wanted; true when the pawn falls (or is gone).
bool letGo(UObject* pawn) {
    sendEvent(pawn, "Falling");
    if (gone(pawn))
        return true;
    if (actor::physics(*pawn) == spiderMode)
        setPhysics(pawn, fallingMode, nullptr);
    return actor::physics(*pawn) == fallingMode;
}

} // namespace

bool findSpiderSurface(UObject* pawn, const Vector& oldLocation, int iterations, float time, float remaining) {
    // The trace runs against each entry, so the floor below is tried first and then the four
    // sides. The first surface found wins, and nothing above is tried.
    static constexpr Vector directions[] = {{0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    const float depth = floatAt(*pawn, offsets::Pawn::MaxStepHeight);
    World& world = *worldOf(pawn);
    for (const Vector& d : directions) {
        TraceHit hit;
        const Vector from = actor::location(*pawn);
        if (world.singleLineCheck(hit, from, from - d * depth, actor::cylinderExtent(*pawn), nullptr,
                                  surfaceTraceFlags)) {
            setFloor(*pawn, hit.normal);
            return true;
        }
    }
    // letGo also returns true for a destroyed pawn, hence the second test. If the event's handler
    // chose a mode other than falling, nothing more is run here.
    if (!letGo(pawn) || gone(pawn))
        return false;
    // At the start of a step remaining equals time: nothing has been covered yet and the velocity
    // stays.
    if (time > remaining)
        horizontalVelocitySince(pawn, oldLocation, time - remaining);
    if (remaining > 0.005f)
        physFalling(pawn, remaining, iterations);
    return false;
}

void physSpider(UObject* pawn, float time) {
    World* world = worldOf(pawn);
    if (world == nullptr)
        return;
    UObject& p = *pawn;
    const UObject* zone = zoneOf(p);
    const float friction = groundFriction(zone);
    Vector a = acceleration(p);
    Vector v = velocity(p);
    Vector accelDir;
    if (a.x == 0 && a.y == 0 && a.z == 0) {
        const Vector old = v;
        // Braking uses twice the friction: at friction 8 over 0.05 seconds the velocity loses 0.8
        // of itself. A factor above 1 would turn it round, which the test below changes into a
        // stop.
        v = v - v * (2 * time * friction);
        if (dot(v, old) < 0)
            v = {};
    } else {
        accelDir = unitVector(a);
        const float speed = vectorSize(v);
        const float accelRate = floatAt(p, offsets::Pawn::AccelRate);
        // The limited acceleration is also written back to the pawn, so script sees the capped
        // value.
        if (vectorSize(a) > accelRate) {
            a = accelDir * accelRate;
            setAcceleration(p, a);
        }
        // Turns the velocity toward the acceleration at the current speed: (100, 0, 0) with
        // acceleration along +y, friction 8 and 0.05 seconds becomes (60, 40, 0).
        v = v - (v - accelDir * speed) * (friction * time);
    }
    v = v + a * time;
    const float limit = floatAt(p, offsets::Pawn::GroundSpeed) * floatAt(p, offsets::Pawn::DesiredSpeed);
    if (vectorSize(v) > limit)
        v = unitVector(v) * limit;
    setVelocity(p, v);

    Vector moveVel = v;
    // 90000 is 300 squared, so only a current faster than 300 carries the pawn along. It is added
    // to the movement and not to the Velocity just stored.
    if (const Vector current = zoneVelocity(zone); sizeSquared(current) > 90000)
        moveVel = moveVel + current;
    const float moveSpeed = vectorSize(moveVel);
    // Stays in force if no surface is found, so the pawn then keeps its present rotation as the
    // goal.
    setScriptValueAt(p, offsets::Actor::DesiredRotation, actor::rotation(p));

    // A zero Floor means nothing is held yet; otherwise a trace checks that the surface is still
    // within reach. The search gets the whole step as remaining time, since nothing has moved.
    if (isNone(floorOf(p)) || !traceSurface(pawn, stickOf(p))) {
        if (!findSpiderSurface(pawn, actor::location(p), 1, time, time))
            return;
    }
    const Vector floor = floorOf(p);
    // The pitch is the normal's own pitch less a quarter turn: a level floor gives 16384 - 16384 =
    // 0, a wall with normal (1, 0, 0) gives -16384, and a ceiling gives 32768.
    const Rotator facing{
        angle16(std::atan2(double{floor.z}, std::sqrt(double{floor.x} * floor.x + double{floor.y} * floor.y))) - 16384,
        angle16(std::atan2(double{floor.y}, double{floor.x})), 0};
    setScriptValueAt(p, offsets::Actor::DesiredRotation, facing);

    // Applies to surfaces steeper than a normal z of 0.6, when the acceleration lies within about
    // 26 degrees of the normal.
    if (floor.z < 0.6f && dot(accelDir, floor) > 0.9f) {
        // Pushing away from a wall or ceiling.
        setFloor(p, {});
        sendEvent(pawn, "Falling");
        if (gone(pawn))
            return;
        setPhysics(pawn, fallingMode, nullptr);
        physFalling(pawn, time, 1);
        return;
    }

    const Vector mdir = moveSpeed > 0 ? moveVel * (1 / moveSpeed) : Vector{};
    // Flattened onto the surface and brought back to length 1, so the pawn crawls at full
    // moveSpeed: on a level floor (0.6, 0, -0.8) becomes (1, 0, 0).
    const Vector dir = unitVector(mdir - floor * dot(floor, mdir));
    const Vector oldLocation = actor::location(p);
    setVector(p, offsets::Actor::OldLocation, oldLocation);
    actor::setFlag(p, offsets::Actor::bJustTeleported, false);
    Vector stick = stickOf(p);
    float remaining = time;
    // The count starts at 1 and rises before use, so at most seven sub-steps run, and a fall is
    // told 2 to 8.
    for (int iteration = 1; remaining > 0 && iteration < maxSpiderIterations;) {
        ++iteration;
        // Sub-steps last at most 0.05 seconds, and the last two share the rest: 0.08 runs as 0.04
        // and 0.04.
        const float tick = remaining > 0.05f ? std::min(0.5f * remaining, 0.05f) : remaining;
        remaining -= tick;
        const Vector delta = dir * (moveSpeed * tick);
        TraceHit hit;
        if (!isNone(delta)) {
            world->moveActor(pawn, delta, scriptValueAt<Rotator>(p, offsets::Actor::DesiredRotation), hit,
                             false, false, false, false);
            if (gone(pawn))
                return;
        }
        if (hit.time < 1.0f) {
            const Vector n = hit.normal;
            // A surface that faces downward does not become Floor here. Moving into it reports a
            // wall, while moving mostly away from the present Floor lets go.
            if (n.z < 0) {
                if (dot(mdir, n) < 0) {
                    sendHitWall(pawn, n, hit.actor);
                    if (gone(pawn))
                        return;
                } else if (dot(mdir, floorOf(p)) > 0.7f) {
                    if (letGo(pawn)) {
                        if (gone(pawn))
                            return;
                        if (remaining < time)
                            horizontalVelocitySince(pawn, oldLocation, time - remaining);
                        if (remaining > 0.005f)
                            physFalling(pawn, remaining, iteration);
                        return;
                    }
                }
            } else {
                const Vector current = floorOf(p);
                // A wall is reported when the pawn moves into both surfaces, or nearly along the
                // middle direction between their normals.
                if ((dot(mdir, n) < 0 && dot(mdir, current) < 0) || dot(unitVector(current + n), mdir) > 0.9f) {
                    sendHitWall(pawn, n, hit.actor);
                    if (gone(pawn))
                        return;
                }
                // The pawn takes the surface it hit as its new one, and the pressing move has to
                // follow at once.
                setFloor(p, n);
                stick = stickOf(p);
            }
            // Steps along the present Floor in place of world down, with the part of the move the
            // hit cut off. The step can leave the pawn falling, which is tested next.
            stepUp(pawn, -floorOf(p), unitVector(delta), hit, delta * (1 - hit.time));
            if (gone(pawn))
                return;
            if (actor::physics(p) == fallingMode) {
                if (remaining > 0.005f)
                    physFalling(pawn, remaining, iteration);
                return;
            }
        }
        TraceHit down;
        move(pawn, stick, down);
        if (gone(pawn))
            return;
        // The pressing move met nothing, so the surface ended here, as at an outer edge.
        if (down.time == 1.0f) {
            if (!findSpiderSurface(pawn, oldLocation, iteration, time, remaining))
                return;
            stick = stickOf(p);
        } else {
            // Takes the normal of the surface really touched, so Floor follows bends in the
            // ground.
            setFloor(p, down.normal);
            UObject* base = actor::base(p);
            // Touching another pawn is not treated as floor contact, and neither is staying on the
            // same base.
            if (down.actor != base && (down.actor == nullptr || !actor::isPawn(*down.actor)))
                contactFloor(pawn, down.actor);
        }
    }
    // Reached only when the pawn neither fell nor was destroyed; Velocity then shows what the
    // crawl really covered.
    if (!actor::flag(p, offsets::Actor::bJustTeleported))
        velocityFromMove(p, time);
}

} // namespace hv
