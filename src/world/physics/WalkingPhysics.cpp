/*
 * Moves a walking pawn for one tick by splitting the time into sub-steps, each of which moves,
 * climbs obstacles and then settles the pawn on the floor. The velocity is updated once
 * beforehand, and at the end it is recomputed from the distance really covered since OldLocation.
 * A sub-step can also hand its unused time to falling, swimming or flying. Handlers run in
 * between, so the code checks whether the pawn is gone and which physics mode it has before going
 * on.
 */
#include "world/physics/PhysicsModes.h"

#include "core/VectorMath.h"
#include "world/WorldOf.h"
#include "world/actors/ActorRelations.h"
#include "world/physics/MovementRoutines.h"
#include "world/physics/PhysicsSupport.h"
#include "world/physics/PhysicsZone.h"
#include "world/physics/WalkingStep.h"

#include <algorithm>
#include <cmath>

namespace hv {

using namespace physics;
using namespace offsets::Actor;

namespace {

constexpr uint8_t walking = 1;
constexpr uint8_t falling = 2;
constexpr uint8_t swimming = 3;
constexpr uint8_t flying = 4;
// Shared with falling: the count travels along as an argument, so switching modes does not start a
// fresh allowance.
constexpr int maxIterations = 8;
constexpr float maxTick = 0.05f;
constexpr float stillSquared = 0.000001f;
constexpr uint32_t blockers = 0xC6;
// 0xC7 with the 0x10 bit, which gives way to 0x40: it tests what 0xC7 tests.
constexpr uint32_t floorTraceFlags = 0xD7;
// A strong current carries pawns that are not the player.
constexpr float strongCurrentSquared = 90000;

// How a sub-step ended.
enum class Outcome { next, end, done };

// Holds the state of one physWalking call. Outcome::next allows another sub-step, end stops but
// still recomputes the velocity, and done returns at once, because the pawn is gone, has been
// stopped, or another mode has taken over its velocity.
class Walk : public WalkingStep {
public:
    using WalkingStep::WalkingStep;

    // Level velocity including any zone current, kept apart from the actor's own stored velocity.
    Vector walkVel;
    float friction = 0;
    Vector zoneGravity;
    Vector floorProbe;
    // Where the current sub-step began, unlike OldLocation, which marks the beginning of the whole
    // walk.
    Vector start;
    int iteration = 0;

    Outcome subStep();
    void end();

private:
    Outcome climbLadder();
    Outcome moveOn();
    Outcome floor();
    Outcome walkOff();
    Outcome stop();
    // Gives back the part of the sub-step that the blocked move did not travel.
    void giveBackTime();
};

Outcome Walk::subStep() {
    UObject& p = *pawn;
    ++iteration;
    tick = remaining;
    // Players are split above 0.05 s, other pawns only if they would also travel more than 20
    // units. A remaining 0.12 becomes 0.05, 0.035 and 0.035: taking at most half avoids a tiny
    // last piece.
    if (remaining > maxTick && (player || sizeSquared(walkVel) * remaining * remaining > 400))
        tick = std::min(0.5f * remaining, maxTick);
    // Taken off before moving, so that whatever is handed to another mode is just the time after
    // this sub-step, plus any given back.
    remaining -= tick;
    delta = walkVel * tick;
    firstDelta = delta;
    plannedDelta = delta;
    walkedOff = false;
    start = actor::location(p);

    const Vector ladderDir = accelDir == Vector{} ? unitVector(rotatorToVector(actor::rotation(p))) : accelDir;
    if (checkLadder(pawn, ladderDir))
        return climbLadder();

    if (sizeSquared(delta) < stillSquared) {
        // Standing still: on its base at the usual height nothing needs doing.
        actor::setFlag(p, offsets::Pawn::bHitSlopedWall, false);
        const Vector feet = start - Vector{0, 0, height};
        TraceHit hit;
        line(hit, feet, feet - Vector{0, 0, 20}, blockers);
        const float drop = 20 * hit.time;
        if (hit.actor != nullptr && hit.actor == actor::base(p) && drop >= 4.1f && drop <= 4.6f)
            return Outcome::end;
        // No distance is left to walk, so a single floor check settles the pawn and the loop ends.
        remaining = 0;
        return floor();
    }

    // A player who is not in the slow walk skips the ledge check and can run off an edge.
    if ((!player || actor::flag(p, offsets::Pawn::bIsWalking)) && !actor::flag(p, offsets::Pawn::bCanFly) &&
        !checkLedge())
        return Outcome::done;
    const Outcome moved = moveOn();
    return moved == Outcome::next ? floor() : moved;
}

Outcome Walk::climbLadder() {
    UObject& p = *pawn;
    // Without input the pawn holds its place on the ladder. The floor check is skipped as well, so
    // it is not pulled down.
    if (sizeSquared(delta) < stillSquared || accelDir == Vector{})
        return Outcome::end;
    float climb = 0.5f * std::max(0.5f * floatAt(p, offsets::Pawn::GroundSpeed), vectorSize(walkVel));
    // Looking down, it climbs down.
    const int32_t pitch = scriptValueAt<Rotator>(p, offsets::Pawn::ViewRotation).pitch & 0xFFFF;
    // The mask turns negative pitch into the upper range: -8192 becomes 57344 and climbs down.
    // Looking down only slightly, such as -4000, becomes 61536 and still climbs up.
    if (pitch >= 32769 && pitch <= 60999)
        climb = -climb;
    TraceHit hit;
    move(pawn, {0, 0, climb * tick}, hit);
    if (gone(pawn))
        return Outcome::done;
    move(pawn, delta, hit);
    return gone(pawn) ? Outcome::done : Outcome::next;
}

Outcome Walk::moveOn() {
    UObject& p = *pawn;
    TraceHit hit;
    const float length = vectorSize(delta);
    if (actor::flag(p, offsets::Pawn::bHitSlopedWall) && length > 0) {
        // Still against a sloped wall: along it, not up it.
        const Vector at = actor::location(p);
        TraceHit wall;
        box(wall, at, at + unitVector(delta) * std::max(length + 4, 30.0f), blockers);
        // Matches surfaces that lean back but are too steep to stand on. The normal is flattened
        // below so that only the horizontal push into the wall is removed.
        if (wall.time < 1 && wall.normal.z > 0.01f && wall.normal.z < 0.7f) {
            const Vector n = unitVector({wall.normal.x, wall.normal.y, 0});
            delta = delta - n * dot(delta, n);
        } else {
            actor::setFlag(p, offsets::Pawn::bHitSlopedWall, false);
        }
        move(pawn, delta, hit);
    } else {
        move(pawn, delta, hit);
        if (gone(pawn))
            return Outcome::done;
        // Remembered for the next sub-step, which then slides along the wall instead of creeping
        // up it.
        actor::setFlag(p, offsets::Pawn::bHitSlopedWall,
                       hit.time < 1 && hit.normal.z > 0.01f && hit.normal.z < 0.7f);
    }
    if (gone(pawn))
        return Outcome::done;

    if (hit.time < 1) {
        stepUp(pawn, gravDir, unitVector(delta), hit, delta * (1 - hit.time));
        if (gone(pawn))
            return Outcome::done;
        if (actor::physics(p) == falling) {
            // A "HitWall" handler made it fall.
            giveBackTime();
            sendEvent(pawn, "Falling");
            if (gone(pawn))
                return Outcome::done;
            // The rest of the tick is spent falling right away, unless the handler chose another
            // mode or too little time is left.
            if (actor::physics(p) == falling && remaining > 0.01f)
                physFalling(pawn, remaining, iteration);
            if (actor::physics(p) == flying) {
                setVelocity(p, {0, 0, floatAt(p, offsets::Pawn::AirSpeed)});
                setAcceleration(p, {0, 0, floatAt(p, offsets::Pawn::AccelRate)});
                if (remaining > 0.01f)
                    physFlying(pawn, remaining);
            }
            return Outcome::done;
        }
    }
    // The move may have ended in water. Returning done keeps the walking code from overwriting the
    // swimming velocity.
    if (actor::physics(p) == swimming) {
        physSwimming(pawn, remaining);
        return Outcome::done;
    }
    return Outcome::next;
}

Outcome Walk::floor() {
    UObject& p = *pawn;
    const Vector at = actor::location(p);
    TraceHit floorHit;
    box(floorHit, at, at + floorProbe, floorTraceFlags);
    bool found = floorHit.time < 1;
    // The pawn rides between 1.9 and 2.4 units above its base. With a step height of 25, a hit
    // time of 0.08 means 2.16 units, so it is left alone.
    const float distance = (stepHeight + 2) * floorHit.time;
    if (found && (floorHit.actor != actor::base(p) || distance > 2.4f)) {
        // Down onto the floor.
        TraceHit down;
        // Uses the full probe length and relies on the floor to stop the move, which also carries
        // the pawn down steps.
        move(pawn, floorProbe, down);
        if (gone(pawn))
            return Outcome::done;
        if (down.actor != actor::base(p)) {
            contactFloor(pawn, down.actor);
            if (gone(pawn))
                return Outcome::done;
        }
        if (actor::physics(p) == swimming) {
            physSwimming(pawn, remaining);
            return Outcome::done;
        }
    } else if (found && distance < 1.9f) {
        // Too close to the floor: up to the usual height above it, whatever way gravity points.
        TraceHit up;
        // A distance of 1.5 lifts the pawn by 0.6, back to 2.1 units.
        move(pawn, {0, 0, 2.1f - distance}, up);
        if (gone(pawn))
            return Outcome::done;
        floorHit.time = 0;
    }

    if (walkedOff) {
        if (found)
            actor::setFlag(p, offsets::Pawn::bHitSlopedWall, true);
        return walkOff();
    }
    if (found && floorHit.normal.z >= 0.7f) {
        const Vector n = floorHit.normal;
        // At n.z 0.8, friction 4 gives 3.2 and slides, while friction 8 gives 6.4 and holds. Level
        // floors are excluded.
        if (n.z < 1 && friction * n.z < 3.3f) {
            // A slippery slope: it slides down.
            float f = time * time;
            if (friction > 0.5f)
                f /= 2 * friction;
            const Vector pull = zoneGravity * f;
            // Removing the part along the normal leaves only the pull down the slope.
            const Vector slide = pull - n * dot(pull, n);
            if (dot(slide, pull) >= 0) {
                TraceHit hit;
                move(pawn, slide, hit);
                if (gone(pawn))
                    return Outcome::done;
                if (actor::physics(p) == swimming) {
                    physSwimming(pawn, remaining);
                    return Outcome::done;
                }
            }
        }
        return Outcome::next;
    }

    // No floor, or one too steep to stand on.
    if (!actor::flag(p, offsets::Pawn::bCanJump))
        return stop();
    // The script is asked at most once per walk and can refuse the fall by clearing bCanJump,
    // hence the second test of the flag.
    if (!mayFallSent && hasHandler(pawn, "MayFall")) {
        mayFallSent = true;
        sendEvent(pawn, "MayFall");
        if (gone(pawn))
            return Outcome::done;
        if (!actor::flag(p, offsets::Pawn::bCanJump))
            return stop();
    }
    if (actor::flag(p, offsets::Pawn::bIsWalking))
        return stop();
    if (found)
        actor::setFlag(p, offsets::Pawn::bHitSlopedWall, true);
    return walkOff();
}

void Walk::giveBackTime() {
    const Vector at = actor::location(*pawn);
    const float moved = vectorSize({at.x - start.x, at.y - start.y, 0});
    const float planned = vectorSize(plannedDelta);
    // If 4 of 10 planned units were covered in a tick of 0.05, 0.03 s goes back to remaining for
    // the next mode to use.
    if (planned > 0 && moved < planned)
        remaining += tick * (1 - moved / planned);
}

Outcome Walk::walkOff() {
    UObject& p = *pawn;
    giveBackTime();
    Vector v = velocity(p);
    v.z = 0;
    setVelocity(p, v);
    sendEvent(pawn, "Falling");
    if (gone(pawn))
        return Outcome::done;
    // The handler may already have chosen another mode, and that choice is kept.
    if (actor::physics(p) == walking) {
        setPhysics(pawn, falling, nullptr);
        if (gone(pawn))
            return Outcome::done;
    }
    if (!walkedOff && actor::physics(p) == falling) {
        // The fall starts with the average horizontal speed of the walk so far. Requiring
        // remaining to be below time keeps the divisor above zero.
        if (!actor::flag(p, bJustTeleported) && remaining < time) {
            const Vector moved = actor::location(p) - vectorAt(p, OldLocation);
            const float spent = time - remaining;
            Vector fall = velocity(p);
            fall.x = moved.x / spent;
            fall.y = moved.y / spent;
            setVelocity(p, fall);
        }
        if (remaining > 0.01f)
            physFalling(pawn, remaining, iteration);
        return Outcome::done;
    }
    TraceHit hit;
    // Reached after a permitted walk-off or when the handler chose another mode: the rest of the
    // time is used up in one straight move.
    move(pawn, walkVel * remaining, hit);
    return gone(pawn) ? Outcome::done : Outcome::end;
}

Outcome Walk::stop() {
    UObject& p = *pawn;
    setVelocity(p, {});
    setAcceleration(p, {});
    // Goes back to where the whole walk began, undoing earlier sub-steps too. Returning done keeps
    // the zero velocity.
    world.farMoveActor(pawn, vectorAt(p, OldLocation), false, false);
    if (!gone(pawn))
        setFloat(p, offsets::Pawn::MoveTimer, -1.0f);
    return Outcome::done;
}

void Walk::end() {
    UObject& p = *pawn;
    Vector v = velocity(p);
    // A pawn held by a wall loses the speed it could not use. After a teleport or a pushed
    // decoration the distance says nothing useful, so the stored horizontal velocity stays.
    if (!actor::flag(p, bJustTeleported)) {
        // With no time there is no displacement, and no horizontal speed.
        const Vector moved = actor::location(p) - vectorAt(p, OldLocation);
        v.x = time > 0 ? moved.x / time : 0;
        v.y = time > 0 ? moved.y / time : 0;
    }
    v.z = 0;
    setVelocity(p, v);
}

} // namespace

// `iterations` is the number of sub-steps already used. At 8 no move is made, but the velocity is
// still recomputed from the distance, which is then zero.
void physWalking(UObject* pawn, float time, int iterations) {
    World* world = worldOf(pawn);
    if (world == nullptr || gone(pawn))
        return;
    UObject& p = *pawn;
    Walk walk(*world, pawn);
    walk.player = isPlayerPawn(pawn);
    walk.radius = floatAt(p, CollisionRadius);
    walk.height = floatAt(p, CollisionHeight);
    walk.stepHeight = floatAt(p, offsets::Pawn::MaxStepHeight);
    walk.time = time;
    walk.iteration = iterations;

    Vector v = velocity(p);
    v.z = 0;
    setVelocity(p, v);
    Vector acc = acceleration(p);
    acc.z = 0;
    // Must be stored before accelerateVelocity runs, since that reads velocity and acceleration
    // from the actor.
    setAcceleration(p, acc);
    walk.accelDir = unitVector(acc);

    UObject* zone = zoneOf(p);
    walk.friction = groundFriction(zone);
    walk.zoneGravity = gravity(zone);
    accelerateVelocity(pawn, walk.accelDir, false, true, false, time, floatAt(p, offsets::Pawn::GroundSpeed),
                       walk.friction);
    v = velocity(p);
    walk.walkVel = {v.x, v.y, 0};
    if (zone != nullptr) {
        const Vector current = zoneVelocity(zone);
        if (walk.player || sizeSquared(current) > strongCurrentSquared) {
            walk.walkVel.x += current.x;
            walk.walkVel.y += current.y;
        }
    }
    walk.gravDir = gravityDirection(zone);
    walk.floorProbe = walk.gravDir * (walk.stepHeight + 2);
    walk.ledgeProbe = walk.gravDir * (walk.stepHeight + 6);
    walk.extent = {walk.radius, walk.radius, walk.height};
    // Half the radius but at most 14: radius 20 gives 10, radius 40 gives 14.
    const float narrow = std::min(walk.radius / 2, 14.0f);
    walk.narrow = {narrow, narrow, walk.height};

    // Set before the first sub-step, because the final velocity, the start of a fall and the
    // return in stop() all measure from here.
    setVector(p, OldLocation, actor::location(p));
    actor::setFlag(p, bJustTeleported, false);

    if (iterations < maxIterations && time > 0) {
        walk.remaining = time;
        for (int step = 0; step < maxIterations - iterations; ++step) {
            const Outcome outcome = walk.subStep();
            if (outcome == Outcome::done)
                return;
            if (outcome == Outcome::end || !(walk.remaining > 0))
                break;
        }
    }
    walk.end();
}

} // namespace hv
