// Native 526's way past an obstacle: a vertical detour for flyers and swimmers, a step to either side, or a
// jump over it.
#include "ai/AiState.h"
#include "ai/MoveProperties.h"
#include "ai/ObstacleMoves.h"

#include "world/World.h"
#include "world/actors/ActorRelations.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace hv {

using namespace moves;
using namespace offsets;

namespace {

constexpr uint32_t levelAndMovers = 6;
constexpr float jumpRise = 48;
constexpr float aheadStep = 14;

std::mt19937& generator() {
    return aiState().obstacleRandom;
}

// Probes the surroundings of one pawn with traces that do not move it. Only detour changes the
// pawn: it overwrites Destination and returns true, so a caller can return its result directly.
struct Obstacle {
    World& world;
    UObject& self;

    Vector extent() const { return actor::cylinderExtent(self); }
    TraceHit trace(const Vector& from, const Vector& delta, const Vector& extent) const {
        TraceHit hit;
        world.singleLineCheck(hit, from, from + delta, extent, &self, levelAndMovers);
        return hit;
    }
    bool moveClear(const Vector& from, const Vector& delta) const { return trace(from, delta, extent()).time >= 1.0f; }
    bool lineClear(const Vector& from, const Vector& to) const { return trace(from, to - from, Vector{}).time >= 1.0f; }
    // The pawn's cylinder gets from its location by the side delta and from there by the forward delta.
    bool sideStepClear(const Vector& side, const Vector& forward) const {
        const Vector at = location(self);
        // The second trace starts where the first one ends, so both legs of the detour must be
        // free.
        return moveClear(at, side) && moveClear(at + side, forward);
    }
    bool detour(const Vector& offset) const {
        setV(self, Pawn::Destination, location(self) + offset);
        return true;
    }
};

// Launches the pawn along `direction`, or straight off the wall the obstacle delta meets when asked to.
bool startJump(const Obstacle& pawn, const Vector& obstacle, bool checkWall, Vector direction) {
    UObject& self = pawn.self;
    // The normal faces the pawn, so its negative heads straight at the surface whatever the angle
    // of approach. A trace that meets nothing keeps the given direction.
    if (checkWall) {
        const TraceHit hit = pawn.trace(location(self), obstacle, pawn.extent());
        if (hit.time < 1.0f)
            direction = -hit.normal;
    }
    Vector velocity = direction * getF(self, Pawn::GroundSpeed);
    // Replaces any vertical part the direction brought along; the acceleration below keeps it.
    velocity.z = getF(self, Pawn::JumpZ);
    setV(self, Actor::Velocity, velocity);
    setV(self, Actor::Acceleration, direction * getF(self, Pawn::AccelRate));
    setFlag(self, Pawn::bJumpOffPawn, true);
    setPhysics(&self, modeFalling, nullptr);
    return true;
}

} // namespace

float wallAdjustDraw() {
    const float draw = static_cast<float>(static_cast<double>(generator()()) * 0x1p-32);
    // The largest draws round up to 1.0f when narrowed to float; the cap is the largest float
    // below 1, which keeps the result in [0, 1).
    return std::min(draw, 0.99999994f);
}

// Tries the ways past in a fixed order and takes the first whose traces are clear. True means that
// Destination was replaced or a jump was started; on false the pawn is unchanged.
bool wallAdjust(World& world, UObject& self) {
    const uint8_t mode = physicsMode(self);
    if (mode == modeFalling)
        return false;
    const Obstacle pawn{world, self};
    const Vector s = location(self);
    const Vector destination = getV(self, Pawn::Destination);
    const Vector v{destination.x - s.x, destination.y - s.y, 0};
    const float b = sizeSquared(v);
    const float dz = destination.z - s.z;
    const float r = radius(self);
    const float h = height(self);
    const bool player = flag(self, Pawn::bIsPlayer);
    // With radius 20 the sidestep is 36 units, or 46 for a player. A blocked view of the
    // destination adds another radius below for pawns that neither fly nor swim.
    float side = 16 + r + (player ? 0.5f * r : 0);
    const bool fliesOrSwims = mode == modeSwimming || mode == modeFlying;

    float firstVertical = 0;
    if (dz < h) {
        // The destination is within the pawn's radius horizontally and less than h above it, so
        // going around gains nothing.
        if (b < r * r)
            return false;
        if (fliesOrSwims && b < 4 * h * h) {
            // Moves away from the destination's height first: down when it lies above, up
            // otherwise. The second trace then checks one radius of horizontal travel at that
            // height.
            firstVertical = destination.z > s.z ? -1.0f : 1.0f;
            const Vector vertical{0, 0, firstVertical * h};
            if (pawn.moveClear(s, vertical) && pawn.moveClear(s + vertical, v * (r / std::sqrt(b))))
                return pawn.detour(vertical);
        }
    }
    const float length = std::sqrt(b);
    // A destination straight above has no horizontal direction, and the division below needs a
    // length.
    if (length == 0)
        return false;
    const Vector n = v * (1.0f / length);
    const Vector eye = s + Vector{0, 0, getF(self, Pawn::BaseEyeHeight)};

    if (!pawn.lineClear(eye, destination)) {
        if (fliesOrSwims) {
            // Asks for 2 * h of free space but climbs only h.
            if (dz > 0 && pawn.moveClear(s, Vector{0, 0, 2 * h}))
                return pawn.detour(Vector{0, 0, h});
        } else {
            if (dz > 256)
                return false;
            side += r;
        }
    }

    // The heading turned by a quarter: (1, 0) gives (0, -1). A thin line of 1.42 radii from the
    // eye picks the side, this one first; with both blocked there is no way around.
    const Vector perpendicular{n.y, -n.x, 0};
    const Vector p = perpendicular * (1.42f * r);
    float sideSign = 1;
    if (!pawn.lineClear(eye, eye + p)) {
        sideSign = -1;
        if (!pawn.lineClear(eye, eye - p))
            return false;
    }

    const Vector forward = n * aheadStep;
    const bool walking = mode == modeWalking;
    const bool canJump = flag(self, Pawn::bCanJump);
    if (walking && player && canJump) {
        // The rise may be cut short by a ceiling. Stopped after 30 of 48 units the share is 0.625,
        // and the forward trace starts at 30; at half or less no jump is tried.
        const float rise = pawn.trace(s, Vector{0, 0, jumpRise}, pawn.extent()).time;
        // The random draw is made only once both traces allow the jump, so a failed probe does not
        // advance the generator. About half of these jumps turn to face the wall.
        if (rise > 0.5f && pawn.moveClear(s + Vector{0, 0, jumpRise * rise}, forward))
            return startJump(pawn, forward, wallAdjustDraw() < 0.5f, n);
    }

    const Vector step = perpendicular * (sideSign * side);
    if (pawn.sideStepClear(step, forward))
        return pawn.detour(step);
    // With a negative sign the first side was already ruled out by its eye line, so only a
    // positive one leaves a side to try.
    if (sideSign > 0) {
        if (!pawn.lineClear(eye, eye - p))
            return false;
        if (pawn.sideStepClear(-step, forward))
            return pawn.detour(-step);
    }

    // Players had their jump before the sidesteps; other walkers jump only as a last resort, need
    // the full rise free and keep their heading.
    if (walking) {
        if (player || !canJump)
            return false;
        const Vector up{0, 0, jumpRise};
        if (pawn.moveClear(s, up) && pawn.moveClear(s + up, forward))
            return startJump(pawn, forward, false, n);
        return false;
    }
    if (!fliesOrSwims)
        return false;
    const float tries[] = {1, -1};
    for (const float sign : tries) {
        // A vertical detour that failed above is not repeated: after -1 only up is tried. With 0
        // both are, up first.
        if (firstVertical != 0 && sign != -firstVertical)
            continue;
        const Vector vertical{0, 0, sign * h};
        if (pawn.sideStepClear(vertical, forward))
            return pawn.detour(vertical);
    }
    return false;
}

} // namespace hv
