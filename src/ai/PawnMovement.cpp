/*
 * Steers pawns by writing their Acceleration and DesiredRotation, and works out launch velocities
 * for jumps. A move sets its time limit with startMoveTimer and then calls faceToward and
 * stepToward once per tick; both return true when their part is done. The state between ticks
 * lives in the pawn's own fields: MoveTimer and MoveTarget shape the end of a move, while
 * DesiredSpeed and bReducedSpeed carry the slowdown near it. DesiredSpeed must be set before
 * startMoveTimer, which divides by it. jumpVelocityTo stands apart: it changes nothing on the pawn
 * and returns its result.
 */
#include "ai/PawnMovement.h"

#include "ai/MoveProperties.h"
#include "core/UClass.h"
#include "world/actors/ActorEvents.h"
#include "world/physics/PhysicsZone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

using namespace moves;
using namespace offsets;


// The square of 16 units, compared with the squared horizontal distance.
constexpr float arrivalRadiusSquared = 256.0f;
constexpr float jumpTimeStep = 0.05f;
// The jump simulation reads its gravity and heights from the level and the script: a destination far
// below, a huge launch speed or a near-zero gravity could run it for ever. 20,000 steps are 1000 s.
constexpr int maxJumpSteps = 20000;

// Turns radians into units of 65536 per full turn. The mask wraps negative angles: minus a quarter
// turn gives -16384, which becomes 49152.
int32_t angleUnits(double radians) {
    return static_cast<int32_t>(radians * 32768.0 / std::numbers::pi) & 0xFFFF;
}

Vector rotationVector(const UObject& pawn) {
    const Rotator r = actor::rotation(pawn);
    // One rotation unit in radians, 2π / 65536.
    constexpr float unit = 9.58738e-5f;
    const float p = static_cast<float>(r.pitch & 0xFFFF) * unit;
    const float y = static_cast<float>(r.yaw & 0xFFFF) * unit;
    return {std::cos(p) * std::cos(y), std::cos(p) * std::sin(y), std::sin(p)};
}

bool isPawnTarget(const UObject* target) { return actor::live(target) && actor::isPawn(*target); }

// Air control of a falling pawn, only in a zone whose gravity is well below its class's default.
bool fallingStep(UObject& pawn, const Vector& d, const Vector& destination) {
    const UObject* zone = physics::zoneOf(pawn);
    if (zone == nullptr)
        return false;
    const UObject* defaults = zone->objectClass != nullptr ? zone->objectClass->defaultObject.get() : nullptr;
    const float defaultGravity = defaults != nullptr ? physics::gravity(defaults).z : physics::defaultGravity.z;
    // Gravity is negative, so "greater" means weaker. With a default of -950 the limit is -855: a
    // zone at -400 gives air control, one at -950 does not.
    if (!(physics::gravity(zone).z > 0.9f * defaultGravity))
        return false;
    const Vector flat{d.x, d.y, 0};
    const float flatSquared = sizeSquared(flat);
    // Straight above or below the destination there is no horizontal direction, so the
    // acceleration becomes zero instead of a division by zero.
    const Vector dir = flatSquared < 1e-8f ? Vector{} : flat * (1.0f / std::sqrt(flatSquared));
    setV(pawn, Actor::Acceleration, dir * getF(pawn, Pawn::AccelRate));
    // The move is given up once the pawn is coming down and the destination lies more than 100
    // units above it.
    if (velocity(pawn).z < 0)
        return destination.z > location(pawn).z + 100;
    return false;
}

} // namespace

bool isGliding(const UObject& pawn) {
    const uint8_t mode = physicsMode(pawn);
    return flag(pawn, Pawn::bCanGlide) && !flag(pawn, Pawn::bCanStrafe) &&
           (mode == modeSwimming || mode == modeFlying);
}

void startMoveTimer(UObject& pawn, double distance) {
    float speed = 200;
    switch (physicsMode(pawn)) {
    case modeWalking:
    case modeFalling:
    case modeSpider: speed = getF(pawn, Pawn::GroundSpeed); break;
    case modeSwimming: speed = getF(pawn, Pawn::WaterSpeed); break;
    case modeFlying: speed = getF(pawn, Pawn::AirSpeed); break;
    default: break;
    }
    const double full = static_cast<double>(speed) * static_cast<double>(getF(pawn, Pawn::DesiredSpeed));
    // The time is 1.3 times the ideal travel time plus one second: 400 units at speed 400 and
    // DesiredSpeed 1 give 2.3. A speed of zero gets 0.5 instead of a division by zero.
    setF(pawn, Pawn::MoveTimer, full == 0 ? 0.5f : static_cast<float>(distance * 1.3 / full + 1.0));
}

bool faceToward(UObject& pawn, const Vector& point) {
    // A spider-walking pawn counts as facing at once, and its DesiredRotation is left alone.
    if (physicsMode(pawn) == modeSpider)
        return true;
    const Vector d = point - location(pawn);
    const double dx = d.x, dy = d.y, dz = d.z;
    const int32_t yaw = angleUnits(std::atan2(dy, dx));
    int32_t pitch = angleUnits(std::atan2(dz, std::sqrt(dx * dx + dy * dy)));
    // A walking pawn tilts only toward a live pawn it is moving to; otherwise it stays level.
    if (physicsMode(pawn) == modeWalking && !isPawnTarget(ref(pawn, Pawn::MoveTarget)))
        pitch = 0;
    setScriptValueAt<Rotator>(pawn, Actor::DesiredRotation, Rotator{pitch, yaw, 0});
    // Across the 0/65535 seam a difference of exactly 2000 counts as close; on the direct side it does not.
    const int32_t e = std::abs(yaw - (actor::rotation(pawn).yaw & 0xFFFF));
    // The second test catches yaws close across the seam: 500 against 65000 gives e = 64500, and
    // 62500 is above 61535, although the two are only 1036 apart.
    return e < 2000 || e - 2000 > 61535;
}

void applyGlideAcceleration(UObject& pawn) {
    if (isGliding(pawn))
        setV(pawn, Actor::Acceleration, rotationVector(pawn) * getF(pawn, Pawn::AccelRate));
}

bool stepToward(UObject& pawn, const Vector& destination) {
    Vector d = destination - location(pawn);
    // Height is ignored while walking, so a destination above or below counts by its horizontal
    // distance alone.
    if (physicsMode(pawn) == modeWalking)
        d.z = 0;
    else if (physicsMode(pawn) == modeFalling)
        return fallingStep(pawn, d, destination);

    UObject* target = ref(pawn, Pawn::MoveTarget);
    // An item within the pawn's own radius and height gets its Touch event from here, on every
    // step that finds it so close.
    if (actor::isOf(target, engineClasses().inventory) && actor::live(target)) {
        const Vector at = location(*target);
        const Vector own = location(pawn);
        const float dx = own.x - at.x, dy = own.y - at.y;
        if (std::abs(own.z - at.z) < height(pawn) && dx * dx + dy * dy < radius(pawn) * radius(pawn))
            sendActorEvent(target, "Touch", &pawn);
    }

    const float h2 = d.x * d.x + d.y * d.y;
    const float dist = length(d);
    const bool glides = isGliding(pawn);
    // Offsets of (10,12) give 244 and arrive, (12,12) gives 288 and does not. The height allowance
    // is at least 48 units, even for a small pawn.
    if (h2 < arrivalRadiusSquared && std::abs(d.z) < std::max(height(pawn), 48.0f)) {
        if (!glides)
            setV(pawn, Actor::Acceleration, {});
        return true;
    }
    const Vector direction = glides ? rotationVector(pawn) : dist == 0 ? d : d * (1.0f / dist);
    const float accelRate = getF(pawn, Pawn::AccelRate);
    setV(pawn, Actor::Acceleration, direction * accelRate);
    // When the time is up the move ends as if the pawn had arrived, though the acceleration toward
    // the destination has already been set.
    if (getF(pawn, Pawn::MoveTimer) < 0)
        return true;
    // Read again because the Touch event above may have changed MoveTarget.
    target = ref(pawn, Pawn::MoveTarget);
    // Reaching a pawn means getting near melee range: radii of 20 and 20 with a MeleeRange of 50
    // end the move below 80 units. The slowdown further down is not used for such targets.
    if (isPawnTarget(target))
        return radius(*target) + radius(pawn) + 0.8f * getF(pawn, Pawn::MeleeRange) > dist;

    const Vector v = velocity(pawn);
    const float s = length(v);
    if (!glides && s > 100) {
        const Vector unitV = v * (1.0f / s);
        // Corrects sideways drift: zero when the velocity already points the right way, and 40 for
        // a speed of 200 at a right angle to it.
        const float n = (1.0f - dot(unitV, direction)) * s * 0.2f;
        setV(pawn, Actor::Acceleration, getV(pawn, Actor::Acceleration) - (unitV - direction) * n);
    }
    // True when about 1.4 average ticks would cover the rest of the way: at 0.05 s and speed 400
    // that is 28 units.
    if (getF(pawn, Pawn::AvgPhysicsTime) * s * 1.4f > dist) {
        // The flag limits the halving to once per move; without it DesiredSpeed would halve again
        // on each tick.
        if (!flag(pawn, Pawn::bReducedSpeed)) {
            setF(pawn, Pawn::DesiredSpeed, 0.5f * getF(pawn, Pawn::DesiredSpeed));
            setFlag(pawn, Pawn::bReducedSpeed, true);
        }
        if (s > 0)
            setF(pawn, Pawn::DesiredSpeed, std::min(200.0f / s, getF(pawn, Pawn::DesiredSpeed)));
        // A gliding pawn cannot stop on the spot, so being this close ends its move; others go on
        // until they are within the arrival radius.
        return glides;
    }
    return false;
}

// Keeps the given vertical speed and chooses the horizontal one so that the pawn is over the
// destination when its fall reaches that height.
Vector jumpVelocityTo(const UObject& pawn, const Vector& velocity, const Vector& destination) {
    const UObject* zone = physics::zoneOf(pawn);
    float g = zone != nullptr ? physics::gravity(zone).z : -950.0f;
    // Without a downward pull the simulated jump would not come down, so zero or upward gravity is
    // replaced.
    if (g >= 0)
        g = -100.0f;
    const Vector start = location(pawn);
    const float dz = destination.z - start.z;
    float vz = velocity.z;
    float heightNow = 0;
    float t = 0;
    // Runs while the pawn still rises or is above the destination's height, so a higher
    // destination is met on the way down.
    for (int step = 0; step < maxJumpSteps && (heightNow > dz || vz > 0); ++step) {
        vz += g * jumpTimeStep;
        heightNow += vz * jumpTimeStep;
        t += jumpTimeStep;
    }
    // Takes back the part of the last step that went past the height: at -12 for a target of -10
    // with vz at -100, t shrinks by 0.02.
    if (std::abs(vz) > 1)
        t -= (heightNow - dz) / vz;

    const float ox = destination.x - start.x, oy = destination.y - start.y;
    const float l2 = ox * ox + oy * oy;
    const float l = std::sqrt(l2);
    const float groundSpeed = getF(pawn, Pawn::GroundSpeed);
    Vector result{0, 0, velocity.z};
    if (t > 0) {
        if (l > 0) {
            // 300 units in 1.5 s need a speed of 200. GroundSpeed is the limit, so a jump that is
            // too far falls short.
            const float speed = std::min(l / t, groundSpeed);
            result.x = ox / l * speed;
            result.y = oy / l * speed;
        }
    } else if (l2 >= 1e-8f) {
        // With no time in the air to divide by, the pawn leaves at full GroundSpeed toward the
        // destination.
        result.x = ox / l * groundSpeed;
        result.y = oy / l * groundSpeed;
    }
    return result;
}

} // namespace hv
