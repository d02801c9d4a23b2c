/*
 * Carries a blocked actor over a low obstacle with three moves: up by its step height, onward by
 * the delta, and back down. While raised it may climb a further step, push a decoration, or slide
 * along one wall and then along a second. HitWall handling can destroy the actor or make it fall,
 * so control returns early when that is detected. The caller's hit is reused for the moves and
 * ends up describing the last one made.
 */
#include "world/physics/MovementRoutines.h"

#include "core/VectorMath.h"
#include "world/World.h"
#include "world/physics/PhysicsSupport.h"

#include <cmath>

namespace hv {

namespace {

constexpr uint8_t falling = 2;

// A taller step climbs again only with a delta left; this bounds the climbs for deltas no finite move
// uses up.
constexpr int maxClimbs = 16;

bool pushesDecoration(UObject* a, const TraceHit& hit, const Vector& desiredDir) {
    using namespace physics;
    // The cosine limit of -0.9 accepts contacts within about 26 degrees of head-on; a glancing
    // touch is treated as a wall.
    return isPlayerPawn(a) && isDecoration(hit.actor) && actor::flag(*hit.actor, offsets::Decoration::bPushable) &&
           dot(hit.normal, desiredDir) < -0.9f;
}

void climb(UObject* a, const Vector& gravDir, const Vector& desiredDir, TraceHit& hit, const Vector& delta,
           int depth) {
    using namespace physics;
    const float stepHeight = isPawnClass(a) ? floatAt(*a, offsets::Pawn::MaxStepHeight) : 0.0f;
    move(a, -gravDir * stepHeight, hit);
    if (gone(a))
        return;
    move(a, delta, hit);
    if (gone(a))
        return;

    if (hit.time < 1) {
        if (pushesDecoration(a, hit, desiredDir)) {
            // The walking, swimming and flying code derives velocity from the distance travelled
            // unless this flag is set, so the flag preserves the reduced speed set below. With
            // masses 100 and 50, two thirds of the speed remains.
            setScriptValueAt<uint32_t>(*a, offsets::Actor::bJustTeleported, 1);
            const float mass = floatAt(*a, offsets::Actor::Mass);
            const float theirs = floatAt(*hit.actor, offsets::Actor::Mass);
            if (mass + theirs > 0)
                setVelocity(*a, velocity(*a) * (mass / (mass + theirs)));
            processHitWall(a, hit.normal, hit.actor);
            if (gone(a) || actor::physics(*a) == falling)
                return;
        } else if (std::fabs(hit.normal.z) < 0.2f && sizeSquared(delta) * hit.time > 144 && depth < maxClimbs) {
            // A delta of 20 blocked at time 0.5 gives 400 * 0.5 = 200, above 144, so the remaining
            // 10 gets its own climb. Its square is 100, so if blocked again it slides instead.
            climb(a, gravDir, desiredDir, hit, delta * (1 - hit.time), depth + 1);
            if (gone(a) || actor::physics(*a) == falling)
                return;
        } else {
            // Copied because the next move overwrites hit, while the second-wall adjustment needs
            // both normals.
            const Vector firstNormal = hit.normal;
            processHitWall(a, firstNormal, hit.actor);
            if (gone(a))
                return;
            Vector slide = (delta - firstNormal * dot(delta, firstNormal)) * (1 - hit.time);
            if (dot(slide, delta) >= 0) {
                move(a, slide, hit);
                if (gone(a))
                    return;
                if (hit.time < 1) {
                    processHitWall(a, hit.normal, hit.actor);
                    if (gone(a) || actor::physics(*a) == falling)
                        return;
                    adjustForSecondWall(desiredDir, slide, hit.normal, firstNormal, hit.time);
                    move(a, slide, hit);
                    if (gone(a))
                        return;
                }
            }
        }
    }

    const Vector down = gravDir * stepHeight;
    move(a, down, hit);
    if (gone(a))
        return;
    if (hit.time < 1 && hit.normal.z < 0.5f) {
        const Vector slide = (down - hit.normal * dot(down, hit.normal)) * (1 - hit.time);
        if (dot(slide, down) >= 0)
            move(a, slide, hit);
    }
}

} // namespace

void stepUp(UObject* actor, const Vector& gravDir, const Vector& desiredDir, TraceHit& hit, const Vector& delta) {
    climb(actor, gravDir, desiredDir, hit, delta, 0);
}

void adjustForSecondWall(const Vector& desiredDir, Vector& delta, const Vector& n, const Vector& oldN,
                         float hitTime) {
    if (dot(oldN, n) <= 0) {
        // The walls form a crease: along it.
        const Vector dir = unitVector(cross(n, oldN));
        // With normals (-1,0,0) and (0,-1,0) the crease is vertical, so a level delta becomes zero
        // and the actor stops in the corner.
        delta = dir * dot(delta, dir) * (1 - hitTime);
        if (dot(desiredDir, delta) < 0)
            delta = -delta;
    } else {
        delta = (delta - n * dot(delta, n)) * (1 - hitTime);
        if (dot(desiredDir, delta) <= 0)
            delta = {};
    }
}

} // namespace hv
