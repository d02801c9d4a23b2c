/*
 * Decides whether a walking pawn's planned step may cross a ledge, and rewrites the step if not.
 * Traces look for a wall or floor ahead, then for the ledge's face, and a small state variable
 * carries the decision through the later stages in one direction. The result is left in the shared
 * delta and plannedDelta, with walkedOff, remaining and MoveTimer changed where needed. Those
 * stages may ask the script through "MayFall", which can destroy the pawn or change its flags.
 */
#include "world/physics/WalkingStep.h"

#include "core/VectorMath.h"
#include "world/physics/PhysicsRandom.h"
#include "world/physics/PhysicsSupport.h"

#include <algorithm>
#include <cmath>

namespace hv {

using namespace physics;
using namespace offsets::Pawn;

namespace {

constexpr uint32_t blockers = 0xC6;
constexpr uint32_t blockersAndPawns = 0xC7;

// Where the check goes after a step.
enum class Next { move, edge, mayFall, cannotFall, guard };

} // namespace

bool WalkingStep::line(TraceHit& hit, const Vector& from, const Vector& to, uint32_t flags) {
    return world.singleLineCheck(hit, from, to, {}, pawn, flags);
}

bool WalkingStep::box(TraceHit& hit, const Vector& from, const Vector& to, uint32_t flags) {
    return world.singleLineCheck(hit, from, to, extent, pawn, flags);
}

bool WalkingStep::narrowBox(TraceHit& hit, const Vector& from, const Vector& to, uint32_t flags) {
    return world.singleLineCheck(hit, from, to, narrow, pawn, flags);
}

// Returns false just when the pawn is gone after "MayFall". True means that delta is ready to be
// moved, even if it has become zero.
bool WalkingStep::checkLedge() {
    UObject& p = *pawn;
    const Vector at = actor::location(p);
    const bool avoidLedges = actor::flag(p, bAvoidLedges);
    const Vector lead = avoidLedges ? accelDir * radius : accelDir * radius * 0.5f;
    // The caller deals with deltas shorter than 0.001 before coming here, so the later division by
    // reach is defined.
    const float reach = vectorSize(delta);
    const float firstReach = vectorSize(firstDelta);
    const Vector m = unitVector(firstDelta);
    const float groundSpeed = floatAt(p, GroundSpeed);
    // Reads the flag afresh at each call, because the "MayFall" handler may change it halfway
    // through the check.
    const auto canJump = [&] { return actor::flag(p, bCanJump); };
    TraceHit hit;

    // A: a wall ahead; the move meets it.
    const Vector ahead = at + delta + lead;
    if (line(hit, at, ahead, blockersAndPawns))
        return true;

    // B: floor ahead. A far floor found by the line may lie beyond a gap the pawn would fall into: the
    // narrow box decides then.
    const float checkDist = std::max(radius + height + 4 + reach, height + stepHeight + 4);
    bool floorAhead = line(hit, ahead, ahead + gravDir * checkDist, blockers);
    const float nz = hit.normal.z;
    const float distance = checkDist * hit.time;
    // On sloping ground the floor ahead is naturally lower. With nz 0.8, radius 20, reach 10 and
    // height 40, the slope accounts for 30 * 0.75 + 44 = 66.5 units; only a greater distance, also
    // beyond the step height, needs the box. Testing nz first keeps the division away from zero.
    if (!floorAhead || (nz > 0.7f && distance > stepHeight + height + 4 &&
                        distance > (radius + reach) * std::sqrt(1 - nz * nz) / nz + height + 4))
        floorAhead = narrowBox(hit, ahead, ahead + gravDir * (stepHeight + 4), blockers);
    if (floorAhead)
        return true;

    // C: a ledge. Is its face below the pawn's feet?
    bool mayFall = false;
    bool sideOk = false;
    Next next = Next::edge;
    const Vector below = gravDir * (height + 6);
    const Vector faceFrom = at + accelDir * reach + lead + below;
    // Traces backwards from beyond the edge, 6 units below the feet, so it meets the side of the
    // ledge and its normal gives the edge's direction.
    if (line(hit, faceFrom, at + below - accelDir * (2 * radius), blockers)) {
        const Vector n = hit.normal;
        if (!avoidLedges) {
            // Along the edge.
            Vector e = unitVector({n.y, -n.x, 0});
            if (dot(e, accelDir) < 0)
                e = -e;
            // The cosine of the turn needed to follow the edge. Heading straight off gives 0, so
            // the pawn may fall; running nearly parallel gives about 1, so it follows the edge. A
            // pawn that can jump accepts falling up to 0.7 instead of 0.5.
            const float a = dot(e, accelDir);
            mayFall = a < 0.5f || (canJump() && a < 0.7f);
            float k = floatAt(p, DesiredSpeed);
            if (a < 0.7f)
                k = std::min(k, 0.8f);
            delta = e * k * groundSpeed * tick;
        } else {
            // Back from the edge.
            delta = -Vector{n.x, n.y, 0} * floatAt(p, DesiredSpeed) * groundSpeed * tick;
            setFloat(p, MoveTimer, floatAt(p, MoveTimer) - 0.25f);
        }
    } else {
        // No face: sideways, where a wall or floor may let the pawn go on.
        const Vector n{delta.x / reach, delta.y / reach, 0};
        delta = Vector{n.y, -n.x, 0} * std::min(floatAt(p, DesiredSpeed), 0.8f) * groundSpeed * tick;
        const bool sideways = box(hit, at, at + delta, blockers) ||
                              box(hit, at + delta, at + delta + ledgeProbe, blockers);
        // Neither a wall nor a floor on this side, so the opposite side is taken untested; the
        // later stages still check it.
        if (!sideways) {
            delta = -delta;
            mayFall = true;
        } else if (player) {
            next = Next::move;
        } else {
            sideOk = true;
            next = canJump() ? Next::mayFall : Next::cannotFall;
        }
    }

    // D
    if (next == Next::edge) {
        if (player) {
            const Vector to = at + delta + lead;
            // With neither a wall nor a floor in the new direction, the player halts at the edge
            // instead of being carried over it.
            if (!box(hit, at, to, blockers) && !narrowBox(hit, to, to + ledgeProbe, blockers)) {
                delta = {};
                setAcceleration(p, {});
            }
            next = canJump() ? Next::move : Next::guard;
        } else if (canJump()) {
            next = mayFall ? Next::mayFall : Next::move;
        } else {
            next = mayFall ? Next::cannotFall : Next::guard;
        }
    }

    // E: the pawn may fall; its script may say otherwise.
    if (next == Next::mayFall) {
        if (!hasHandler(pawn, "MayFall")) {
            delta = accelDir * firstReach;
            next = canJump() ? Next::move : Next::cannotFall;
        } else if (!mayFallSent) {
            // The walking floor check reads the same flag, so the script is not asked again there.
            mayFallSent = true;
            sendEvent(pawn, "MayFall");
            if (gone(pawn))
                return false;
            if (canJump()) {
                delta = accelDir * firstReach;
                // Tells the floor check after the move to go straight to walking off, without
                // asking whether the ground can be stood on.
                walkedOff = true;
                next = Next::move;
            } else {
                next = sideOk ? Next::move : Next::guard;
            }
        } else {
            next = canJump() ? Next::move : Next::cannotFall;
        }
    }

    // F: the pawn cannot fall. Straight on is fine when a wall or floor lies there after all.
    if (next == Next::cannotFall) {
        // Both a point at the step's end and one a radius further need floor below, unless a wall
        // stops the pawn first.
        const Vector far = at + m * (radius + firstReach);
        const Vector near = at + m * firstReach;
        if (box(hit, at, far, blockers) ||
            (box(hit, far, far + ledgeProbe, blockers) && box(hit, near, near + ledgeProbe, blockers))) {
            delta = firstDelta;
            next = Next::move;
        } else {
            if (physicsRandom() < 2 * tick)
                setFloat(p, MoveTimer, -1.0f);
            else
                setFloat(p, MoveTimer, floatAt(p, MoveTimer) - 0.1f);
            next = sideOk ? Next::move : Next::guard;
        }
    }

    // G: the last guard for a pawn that may not fall.
    if (next == Next::guard) {
        const Vector to = at + delta + lead;
        if (box(hit, at, to, blockers)) {
            if (dot(m, hit.normal) < floatAt(p, MinHitWall))
                setFloat(p, MoveTimer, -1.0f);
        } else if (!box(hit, to, to + ledgeProbe, blockers)) {
            const bool floorUnder = narrowBox(hit, at, at + ledgeProbe, blockers);
            setFloat(p, MoveTimer, -1.0f);
            setAcceleration(p, {});
            // Ends the walk after this sub-step. A pawn with floor under it stays put; otherwise
            // it is moved back against its original direction.
            remaining = 0;
            delta = floorUnder ? Vector{} : -m * groundSpeed * tick;
        }
    }

    // Time is later given back by comparing the distance travelled with this value, so it must
    // match the redirected delta. The early returns above leave delta unchanged.
    plannedDelta = delta;
    return true;
}

} // namespace hv
