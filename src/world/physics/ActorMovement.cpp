/*
 * Moves an actor through the world and settles what follows from the move. moveActor sweeps the
 * path, stops short of the first blocking hit, carries the actors based on the mover, checks for
 * encroachment, writes the new place, and then sends bumps, touches and zone changes in that
 * order. Carrying calls moveActor again for each based actor, with carryDepth as the limit.
 * moveSmooth builds on moveActor to slide along up to two walls. Events run script that may
 * destroy the mover, so pendingKill is tested after them.
 */
#include "world/physics/ActorMovement.h"

#include "core/VectorMath.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorEvents.h"
#include "world/actors/ActorRelationTests.h"
#include "world/actors/ActorRelations.h"
#include "world/actors/ActorState.h"
#include "world/physics/PhysicsSupport.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace hv {

using namespace offsets::Actor;

namespace {

constexpr float movePad = 2;
constexpr uint32_t collideWorldAndActors = 0x97;
constexpr uint32_t collideActorsOnly = 0x13;
constexpr uint32_t collideWorldOnly = 0x86;

// How deep carrying based actors has gone: a loop of bases (from a saved level, or closed beyond the
// links setBase looks at) would otherwise carry without end. Each level is given back on the way out, so
// the depth is 0 between moves: nothing for the layer's reset to put back.
int carryDepth = 0;

// Counts one level for as long as it lives, so every way out of the scope gives it back. It cannot
// be copied, because a copy would lower the depth twice.
struct CarryLevel {
    CarryLevel() { ++carryDepth; }
    ~CarryLevel() { --carryDepth; }
    CarryLevel(const CarryLevel&) = delete;
    CarryLevel& operator=(const CarryLevel&) = delete;
};

bool sameRotation(const Rotator& a, const Rotator& b) { return a.pitch == b.pitch && a.yaw == b.yaw && a.roll == b.roll; }

// An actor with none of these flags skips the blocking tests in moveActor and is never stopped by
// a hit.
bool blocksAtAll(const UObject& a) {
    return actor::flag(a, bCollideWorld) || actor::flag(a, bBlockActors) || actor::flag(a, bBlockPlayers);
}

// Whether a hit on `other` is passed over by the blocking and touch tests of a move.
bool passedOver(UObject* mover, UObject* other, bool ignoreBases) {
    // Actors based on the mover are carried with it and so must not stop it. With ignoreBases the
    // mover's own bases are passed over too, as a carried actor needs.
    return isBasedOn(other, mover) || (ignoreBases && isBasedOn(mover, other));
}

// Carries the actors standing on `mover` along with its move and turn.
void carryBased(World& world, UObject* mover, const Vector& moved, const Rotator& from, const Rotator& to) {
    const int32_t yawChange = to.yaw - from.yaw;
    // The cast wraps the yaw change into one turn of 65536 units: -16384 becomes 49152, which is
    // 270 degrees, the same direction as -90.
    const double angle = static_cast<double>(static_cast<uint16_t>(yawChange)) * (2 * std::numbers::pi / 65536);
    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    // The mover has not been placed yet when this runs, so the centre and the offsets below belong
    // to its old position.
    const Vector centre = actor::location(*mover);
    // A copy is walked because the moves in the loop send events, and script may change the
    // world's list meanwhile.
    const std::vector<UObject*> copy = world.actors;
    for (UObject* x : copy) {
        if (!actor::live(x) || actor::base(*x) != mover)
            continue;
        Vector delta = moved;
        // Adds the swing around the mover's centre to the straight move. With the centre at (0,
        // 0), a rider at (10, 0) and a quarter turn, dx is -10, c is 0 and s is 1, so delta gains
        // (-10, 10) and the rider ends at (0, 10).
        if (yawChange != 0) {
            const Vector at = actor::location(*x);
            const float dx = centre.x - at.x;
            const float dy = centre.y - at.y;
            delta.x += dx - (dx * c - dy * s);
            delta.y += dy - (dx * s + dy * c);
        }
        Rotator turned = actor::rotation(*x);
        turned.yaw += yawChange;
        // A pawn's view is kept apart from its rotation, so it is turned by the same amount to
        // keep facing the same way relative to its base.
        if (physics::isPawnClass(x)) {
            Rotator view = scriptValueAt<Rotator>(*x, offsets::Pawn::ViewRotation);
            view.yaw += yawChange;
            setScriptValueAt(*x, offsets::Pawn::ViewRotation, view);
        }
        TraceHit carried;
        // Bases are ignored here, or the mover, still in its old place, could block its own rider.
        // The call carries whatever stands on the rider in turn.
        world.moveActor(x, delta, turned, carried, false, false, true, false);
    }
}

} // namespace

bool World::moveActor(UObject* mover, const Vector& delta, const Rotator& rotation, TraceHit& hit, bool bTest,
                      bool bIgnorePawns, bool bIgnoreBases, bool bNoFail) {
    const WorldRunScope run(*this);
    // A refused actor leaves here before hit is reset, so the caller's hit keeps its former
    // contents.
    if (!actor::live(mover) || actor::flag(*mover, bStatic) || !actor::flag(*mover, bMovable))
        return false;
    hit = TraceHit{};
    const bool isMover = actor::isMover(mover);
    const Rotator oldRotation = actor::rotation(*mover);

    const double lengthSquared = static_cast<double>(delta.x) * delta.x + static_cast<double>(delta.y) * delta.y +
                                 static_cast<double>(delta.z) * delta.z;
    // With next to no movement, an unchanged rotation needs no work. A plain turn is written
    // directly if nothing stands on the actor and it is not a mover; otherwise the full path runs,
    // for the sake of the riders and the encroachment check.
    if (lengthSquared < minimumNormalSquaredLength) {
        if (sameRotation(oldRotation, rotation))
            return true;
        if (actor::standingCount(*mover) == 0 && !isMover) {
            setScriptValueAt(*mover, Rotation, rotation);
            return true;
        }
    }

    // The sweep runs 2 units past the move, so that the actor can stop 2 units short of what it meets.
    const float len = vectorSize(delta);
    const Vector pad = len > 0 ? delta * (movePad / len) : Vector{};
    const Vector start = actor::location(*mover);
    const bool collideActors = actor::flag(*mover, bCollideActors);
    const bool collideWorld = actor::flag(*mover, bCollideWorld);
    uint32_t traceFlags = 0;
    // Movers are not swept, so they have no hits and nothing blocks them here; encroachCheck is
    // what can refuse their move.
    if (!isMover && len > 0) {
        if (collideActors)
            traceFlags = collideWorld ? collideWorldAndActors : collideActorsOnly;
        else if (collideWorld)
            traceFlags = collideWorldOnly;
    }
    std::vector<TraceHit> hits;
    if (traceFlags != 0) {
        hits = multiLineCheck(start, start + delta + pad, actor::cylinderExtent(*mover), nullptr, traceFlags, 0);
        std::erase_if(hits, [mover](const TraceHit& h) { return h.actor == mover; });
    }

    bool touchCandidate = false;
    bool blocked = false;
    if (blocksAtAll(*mover)) {
        // The first blocking hit in list order is taken, so the hits are relied on to come nearest
        // first. Actors that do not block are only noted for the touch pass below.
        for (const TraceHit& h : hits) {
            UObject* other = h.actor;
            if (passedOver(mover, other, bIgnoreBases))
                continue;
            if (bIgnorePawns && !actor::flag(*other, bStatic) &&
                (actor::isPawn(*other) || actor::isOf(other, engineClasses().decoration)))
                continue;
            if (actorsBlock(mover, other)) {
                hit = h;
                blocked = true;
                break;
            }
            touchCandidate = true;
        }
    }

    Vector moved = delta;
    // With bNoFail the actor goes the whole way, though hit still reports what would have blocked
    // it.
    if (blocked && !bNoFail) {
        const float t = hit.time;
        // hit.time is a fraction of the padded sweep and is turned into one of the real move. For
        // a 10 unit move swept over 12 and hit at 0.5, reach is 6, the actor moves 4 and hit.time
        // becomes 0.4.
        const float reach = (len + movePad) * t;
        if (reach > movePad) {
            hit.time = (reach - movePad) / len;
            moved = (delta + pad) * t - pad;
        } else {
            // The obstacle is within the 2 unit gap already, so the actor stays put, and the zero
            // time makes moveActor return false.
            hit.time = 0;
            moved = {};
        }
    }

    // Riders go before the mover's location is written, because carryBased works from the old
    // centre. They follow the shortened move, not the one asked for.
    if (actor::standingCount(*mover) != 0 && !bTest && carryDepth < actor::maxBaseLinks) {
        const CarryLevel level;
        carryBased(*this, mover, moved, oldRotation, rotation);
    }

    const Vector destination = start + moved;
    if (!bNoFail && !bTest && !actor::isPawn(*mover)) {
        // encroachCheck must see the new rotation, so it is set for the call and then put back; a
        // refused move thus leaves the mover's rotation as it was.
        setScriptValueAt(*mover, Rotation, rotation);
        const bool refused = encroachCheck(mover, destination, false);
        setScriptValueAt(*mover, Rotation, oldRotation);
        if (refused)
            return false;
    }

    setScriptValueAt(*mover, Location, destination);
    setScriptValueAt(*mover, Rotation, rotation);
    // The hash follows the new location before any event is sent, so script that looks for actors
    // finds the mover in its new place.
    collisionHash.update(mover);

    if (bTest) {
        updateZones(mover, destination, true);
        return hit.time > 0;
    }

    UObject* bumped = hit.actor;
    // The LevelInfo gets no Bump, nor does something the mover is based on. The mover's own Bump
    // is skipped if the other's handler destroyed it.
    if (bumped != nullptr && bumped != levelInfo && !isBasedOn(mover, bumped)) {
        sendActorEvent(bumped, "Bump", mover);
        if (mover->pendingKill == 0)
            sendActorEvent(mover, "Bump", bumped);
        if (mover->pendingKill != 0)
            return hit.time > 0;
    }

    if (touchCandidate || !actor::flag(*mover, bBlockActors) || !actor::flag(*mover, bBlockPlayers)) {
        for (const TraceHit& h : hits) {
            // Touches begin only with what was met before the stopping point; leaving at the first
            // later hit relies on the hits being sorted by time.
            if (!(h.time < hit.time))
                break;
            UObject* other = h.actor;
            if (other == levelInfo || !actor::live(other) || passedOver(mover, other, bIgnoreBases) ||
                actorsBlock(mover, other))
                continue;
            beginTouch(mover, other);
            if (mover->pendingKill != 0)
                return hit.time > 0;
        }
    }

    // Touches that the move has ended are closed after new ones have begun, by testing each of the
    // four slots for overlap at the new place.
    for (int slot = 0; slot < 4; ++slot) {
        UObject* other = actor::ref(*mover, actor::touchingSlot(slot));
        if (other != nullptr && !actorsOverlap(mover, other)) {
            endTouch(mover, other, false);
            if (mover->pendingKill != 0)
                return hit.time > 0;
        }
    }

    updateZones(mover, destination, false);
    return hit.time > 0;
}

// Moves, and on a hit spends the rest of the move sliding along what was met, then once more if
// the slide hits too. The result is that of the first move, whatever the slides achieve.
bool moveSmooth(UObject* actor, const Vector& delta) {
    World* world = worldOf(actor);
    if (world == nullptr)
        return false;
    TraceHit first;
    const bool result = world->moveActor(actor, delta, actor::rotation(*actor), first, false, false, false, false);
    if (!(first.time < 1) || actor->pendingKill != 0)
        return result;
    const Vector n1 = first.normal;
    // Removes the part of delta that goes into the wall and keeps the unused share. For delta (10,
    // 0, 0), normal (-0.8, 0.6, 0) and time 0.5, the full slide (3.6, 4.8, 0) is halved to (1.8,
    // 2.4, 0).
    const Vector slide = (delta - n1 * dot(delta, n1)) * (1 - first.time);
    if (dot(slide, delta) < 0)
        return result;

    const Vector dir = unitVector(delta);
    TraceHit second;
    world->moveActor(actor, slide, actor::rotation(*actor), second, false, false, false, false);
    if (!(second.time < 1) || actor->pendingKill != 0)
        return result;
    const Vector n2 = second.normal;
    // The wall event is sent for the second hit only, and its handler may destroy the actor, so
    // that is tested before the last step.
    sendHitWall(actor, n2, second.actor);
    if (actor->pendingKill != 0)
        return result;

    Vector third;
    if (dot(n1, n2) <= 0) {
        // Two walls meeting at a corner: along their crease.
        const Vector crease = unitVector(cross(n1, n2));
        // For normals (-1, 0, 0) and (0, -1, 0) the crease is vertical, so a level slide has no
        // part along it and the last step is zero. The sign is flipped if needed so that the step
        // does not go against the first direction.
        third = crease * dot(slide, crease) * (1 - second.time);
        if (dot(third, dir) < 0)
            third = -third;
    } else {
        // Normals less than a right angle apart leave room to slide along the second wall, but a
        // step that does not go forward is dropped, which keeps the actor from jittering between
        // the two.
        third = (slide - n2 * dot(slide, n2)) * (1 - second.time);
        if (dot(third, dir) <= 0)
            third = {};
    }
    TraceHit last;
    world->moveActor(actor, third, actor::rotation(*actor), last, false, false, false, false);
    return result;
}

} // namespace hv
