/*
 * Moves the real pawn through the world in trial moves and reports how far each attempt got. The
 * fly, walk and swim steps try the wanted delta and, when something blocks it, raise the pawn and
 * spend the unused part of the delta from there. The fall repeats such moves with a velocity it
 * updates itself until the pawn lands or a limit ends it. Nothing is stored between calls: every
 * trial move starts where the previous one left the pawn, so the order of the moves decides the
 * result.
 */
#include "ai/SimulatedMoves.h"

#include "ai/MoveProperties.h"
#include "world/World.h"
#include "world/physics/PhysicsZone.h"

namespace hv {

namespace {

using namespace moves;

// For a unit normal this allows slopes up to about 45.6 degrees; a steeper surface is no floor.
constexpr float floorNormalZ = 0.7f;
constexpr float fallStep = 0.1f;
constexpr int maxFallSteps = 35;
// Compared with the squared speed, which saves a square root; the limit itself is about 1581 units
// per second.
constexpr float maxFallSpeedSquared = 2500000.0f;
// The surface search halves an interval at least 1 unit long; far from the origin float spacing can
// stop it shrinking, so it also ends after this many halvings.
constexpr int maxSurfaceHalvings = 64;

// A move that sends no events and that pawns and decorations do not block; `hit` starts fresh.
TraceHit trialMove(World& world, UObject& pawn, const Vector& delta) {
    TraceHit hit;
    world.moveActor(&pawn, delta, actor::rotation(pawn), hit, true, true, false, false);
    return hit;
}

void putBack(World& world, UObject& pawn, const Vector& at) { world.farMoveActor(&pawn, at, true, true); }

int progressResult(const UObject& pawn, const Vector& start, float minProgress) {
    // Measures the straight distance from the start in all three axes, so height gained by
    // stepping up counts as progress. Both sides are squared: a minProgress of 5 needs a squared
    // distance of 25.
    return sizeSquared(location(pawn) - start) >= minProgress * minProgress ? stepMoved : stepBlocked;
}

bool hitGoal(const TraceHit& hit, const UObject* goal) { return goal != nullptr && hit.actor == goal; }

UObject* zoneAt(const World& world, const Vector& point, uint8_t* number = nullptr) {
    return asZone(world.pointZone(point, nullptr, number));
}

// The slide of a blocked fall step along what blocked it; true when it ends on a floor.
bool slideFall(World& world, UObject& pawn, const Vector& delta, const TraceHit& hit) {
    const Vector n = hit.normal;
    // Removes the part of delta that runs into the surface and keeps the share not yet travelled.
    // With delta (10, 0, -10), normal (-1, 0, 0) and time 0.25 the slide is (0, 0, -7.5).
    const Vector slide = (delta - n * dot(delta, n)) * (1.0f - hit.time);
    if (dot(slide, delta) < 0)
        return false;
    const TraceHit second = trialMove(world, pawn, slide);
    if (second.time >= 1.0f)
        return false;
    const Vector n2 = second.normal;
    Vector along;
    bool moves = false;
    // When the normals are at right angles or further apart, sliding along the second surface
    // alone could lead back into the first.
    if (dot(n, n2) <= 0) {
        // A crease between the two surfaces: along their common edge.
        const Vector edge = cross(n, n2);
        const float edgeLength = length(edge);
        // Nearly opposite normals give almost no cross product, and dividing by its length would
        // blow up; no third move is made then.
        if (edgeLength >= 1e-8f) {
            const Vector dir = edge * (1.0f / edgeLength);
            along = dir * (dot(dir, slide) * (1.0f - second.time));
            if (dot(along, delta) < 0)
                along = -along;
            moves = true;
        }
    } else {
        along = (slide - n2 * dot(slide, n2)) * (1.0f - second.time);
        moves = dot(along, delta) > 0;
    }
    if (moves) {
        const TraceHit third = trialMove(world, pawn, along);
        if (third.time < 1.0f && third.normal.z > floorNormalZ)
            return true;
    }
    // Reached also after a third move that found no floor, so a second surface that is flat enough
    // still ends the fall.
    return n2.z > floorNormalZ;
}

} // namespace

bool pointInWater(const World& world, const Vector& point) { return isWaterZone(zoneAt(world, point)); }

int flyStep(World& world, UObject& pawn, UObject* goal, const Vector& delta, float minProgress) {
    const Vector start = location(pawn);
    const TraceHit hit = trialMove(world, pawn, delta);
    if (hitGoal(hit, goal))
        return stepTouchedGoal;
    if (hit.time < 1.0f) {
        // The pawn is not lowered again after this rise, so a step over an obstacle can leave it
        // up to MaxStepHeight higher. The retry covers only what was left: 30 units of a 40 unit
        // delta blocked at time 0.25.
        trialMove(world, pawn, {0, 0, getF(pawn, offsets::Pawn::MaxStepHeight)});
        if (hitGoal(trialMove(world, pawn, delta * (1.0f - hit.time)), goal))
            return stepTouchedGoal;
    }
    return progressResult(pawn, start, minProgress);
}

int walkStep(World& world, UObject& pawn, TraceHit& hit, UObject* goal, const Vector& delta, float minProgress) {
    const Vector start = location(pawn);
    // The sign of gravity's z: s * height moves the pawn the way it falls, -s * height lifts it.
    // Gravity without a z part counts as downward.
    const float s = physics::gravityDirection(physics::zoneOf(pawn)).z > 0 ? 1.0f : -1.0f;
    const float stepHeight = getF(pawn, offsets::Pawn::MaxStepHeight);
    const Vector flat{delta.x, delta.y, 0};

    hit = trialMove(world, pawn, flat);
    if (hitGoal(hit, goal))
        return stepTouchedGoal;
    if (hit.time < 1.0f) {
        const Vector rest = flat * (1.0f - hit.time);
        // Up, forward by the rest, then down again. The order matters, because the forward move
        // has to start above the obstacle.
        trialMove(world, pawn, {0, 0, -s * stepHeight});
        hit = trialMove(world, pawn, rest);
        if (hitGoal(hit, goal))
            return stepTouchedGoal;
        hit = trialMove(world, pawn, {0, 0, s * stepHeight});
        if (hitGoal(hit, goal))
            return stepTouchedGoal;
        // The pawn came down on something too steep to stand on, so the whole step is undone,
        // including the part before the hit.
        if (hit.time < 1.0f && hit.normal.z < floorNormalZ) {
            putBack(world, pawn, start);
            return stepBlocked;
        }
    }
    const Vector edge = location(pawn);
    // Reaches 2 units further than a step to find the floor. With a step height of 25 the probe is
    // 27 long; a floor 20 units below stops it at about 0.74 and the pawn stays down there.
    hit = trialMove(world, pawn, {0, 0, s * (stepHeight + 2)});
    if (hit.time >= 1.0f) {
        putBack(world, pawn, edge);
        return stepDrop;
    }
    if (hit.normal.z < floorNormalZ) {
        putBack(world, pawn, start);
        return stepDrop;
    }
    return progressResult(pawn, start, minProgress);
}

int swimStep(World& world, UObject& pawn, UObject* goal, const Vector& delta, float minProgress) {
    const Vector start = location(pawn);
    const TraceHit hit = trialMove(world, pawn, delta);
    if (hitGoal(hit, goal))
        return stepTouchedGoal;
    // Tested where the pawn really ended, which may be short of the full delta.
    if (pointInWater(world, location(pawn))) {
        if (hit.time < 1.0f) {
            trialMove(world, pawn, {0, 0, getF(pawn, offsets::Pawn::MaxStepHeight)});
            if (hitGoal(trialMove(world, pawn, delta * (1.0f - hit.time)), goal))
                return stepTouchedGoal;
        }
        return progressResult(pawn, start, minProgress);
    }
    // Out of the water: the surface lies between the start (in water) and here.
    Vector a = start;
    Vector b = location(pawn);
    // Keeps a in the water and b out of it while halving the gap. A gap of 300 units takes 9
    // halvings to fall below 1.
    for (int i = 0; i < maxSurfaceHalvings && sizeSquared(b - a) >= 1.0f; ++i) {
        const Vector m = (a + b) * 0.5f;
        if (pointInWater(world, m))
            a = m;
        else
            b = m;
    }
    // b is the dry end of the interval, so the pawn is sent back to just outside the water. If no
    // midpoint was dry, b never changed and no move is needed.
    if (!(b == location(pawn)))
        trialMove(world, pawn, b - location(pawn));
    return stepBlocked;
}

void simulateFall(World& world, UObject& pawn, Vector& landing, bool stayAtLanding, const Vector& startVelocity) {
    const Vector start = location(pawn);
    Vector v = startVelocity;
    for (int steps = 1;; ++steps) {
        const UObject* zone = zoneAt(world, location(pawn));
        Vector delta;
        if (zone != nullptr) {
            // Friction first, then gravity, then the move with the new velocity. The zone's own
            // velocity shifts the pawn but is not added to v, so it does not build up over the
            // steps.
            v = v * (1.0f - fallStep * physics::fluidFriction(zone));
            v = v + physics::gravity(zone) * fallStep;
            delta = (v + physics::zoneVelocity(zone)) * fallStep;
        } else {
            // Without a zone the fall uses a fixed gain of 95 per step, which is 950 units per
            // second squared over 0.1 s.
            v.z -= 95.0f;
            delta = v * fallStep;
        }
        const TraceHit hit = trialMove(world, pawn, delta);

        // Starts at 0, the value that fails the fall below, so the lookup has to write another
        // number for the fall to go on.
        uint8_t number = 0;
        const UObject* now = zoneAt(world, location(pawn), &number);
        // Checked before landing, so a step that breaks a limit fails even if it reached floor or
        // water. Step 36 is still moved and then discarded, which leaves 35 usable steps.
        if (steps > maxFallSteps || number == 0 || sizeSquared(v) > maxFallSpeedSquared) {
            putBack(world, pawn, start);
            landing = start;
            return;
        }
        bool landed = isWaterZone(now);
        // Water ends the fall without a slide. A slide that finds no floor still leaves the pawn
        // where it slid to, and the next step goes on from there with v unchanged by the hit.
        if (!landed && hit.time < 1.0f)
            landed = hit.normal.z > floorNormalZ || slideFall(world, pawn, delta, hit);
        if (landed) {
            landing = location(pawn);
            if (!stayAtLanding)
                putBack(world, pawn, start);
            return;
        }
    }
}

} // namespace hv
