// The probe of natives 708 and 709: the pawn tries its way step by step along a direction and the spot
// at a chosen distance band is kept.
#include "ai/MoveProperties.h"
#include "ai/ObstacleMoves.h"
#include "ai/SimulatedMoves.h"

#include "vm/calls/ScriptCall.h"
#include "world/World.h"
#include "world/physics/PhysicsZone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace hv {

using namespace moves;
using namespace offsets;

namespace {

constexpr float minProgress = 4.1f;
constexpr int maxSteps = 101;

enum class Medium { Walk, Swim, Fly };

// 65536 units make a full turn, so 16384 gives π/2.
double radians(int32_t units) { return static_cast<double>(units) * 2.0 * std::numbers::pi / 65536.0; }

// Puts the pawn back where the probe found it, however the probe ends.
struct Restore {
    World& world;
    UObject& pawn;
    // Members initialise in declaration order, so pawn has to stay above the two fields that read
    // from it.
    Vector at = location(pawn);
    Vector speed = velocity(pawn);
    ~Restore() {
        world.farMoveActor(&pawn, at, true, true);
        setV(pawn, Actor::Velocity, speed);
    }
};

// The leaf index stays -1 when the point lies in no leaf of the level, which counts as outside.
bool insideLevel(const World& world, const Vector& point) {
    int32_t leaf = -1;
    world.pointZone(point, &leaf);
    return leaf != -1;
}

int takeStep(World& world, UObject& pawn, Medium medium, const Vector& delta) {
    switch (medium) {
    case Medium::Walk: {
        TraceHit hit;
        return walkStep(world, pawn, hit, nullptr, delta, minProgress);
    }
    case Medium::Swim:
        return swimStep(world, pawn, nullptr, delta, minProgress);
    case Medium::Fly:
        return flyStep(world, pawn, nullptr, delta, minProgress);
    }
    return stepBlocked;
}

} // namespace

// Classes each position by its distance from the reference: -1 nearer than the band, 0 inside it,
// 1 beyond it. From nearer or inside, the last spot in the band is kept; from beyond, the first.
// With a band of 100 to 200 and clear steps of 25 away from a reference at the start, the spot
// moves on from 100 to 200 and the step to 225 ends the walk. spot is overwritten with the start
// position even when the result is false.
bool probeAlong(World& world, UObject& pawn, const Vector& reference, int32_t yaw, int32_t pitch, Vector& spot,
                float minDistance, float maxDistance) {
    const Restore restore{world, pawn};
    spot = location(pawn);
    // A pawn of radius 17 steps 17 units; tiny ones step 5 and large ones 25.
    const float stepLength = std::clamp(radius(pawn), 5.0f, 25.0f);
    const float minSq = minDistance * minDistance, maxSq = maxDistance * maxDistance;
    const float startSq = sizeSquared(spot - reference);
    int side0 = startSq < minSq ? -1 : (startSq > maxSq ? 1 : 0);

    Medium medium;
    const uint8_t mode = physicsMode(pawn);
    // The zone decides before the physics mode does: any pawn in water swims, and one still in
    // swimming mode outside water walks, with its pitch dropped.
    if (isWaterZone(physics::zoneOf(pawn))) {
        medium = Medium::Swim;
    } else if (mode == modeWalking || mode == modeSwimming) {
        medium = Medium::Walk;
        pitch = 0;
    } else if (mode == modeFlying) {
        medium = Medium::Fly;
    } else {
        return false;
    }
    const double p = radians(pitch), y = radians(yaw);
    const Vector direction{static_cast<float>(std::cos(p) * std::cos(y)), static_cast<float>(std::cos(p) * std::sin(y)),
                           static_cast<float>(std::sin(p))};

    bool found = false;
    for (int step = 1; step <= maxSteps; ++step) {
        // The step moves the real pawn, so positions are read back from it; Restore undoes the
        // moves on return.
        int result = takeStep(world, pawn, medium, direction * stepLength);
        const float stepHeight = getF(pawn, Pawn::MaxStepHeight);
        if (result != stepMoved && !insideLevel(world, location(pawn)))
            result = stepBlocked;
        else if (result == stepDrop && medium == Medium::Walk && stepLength > stepHeight)
            result = takeStep(world, pawn, medium, direction * stepHeight);
        const Vector at = location(pawn);
        // The zone is taken at the pawn's feet, its height below the centre, and a harmful one
        // ends the walk even after a good step.
        if (isHarmful(asZone(world.pointZone(at - Vector{0, 0, height(pawn)})), pawn))
            result = stepBlocked;
        const bool inWater = pointInWater(world, at);
        // Entering or leaving water also ends the walk. The break comes before the position is
        // judged, so the last step never counts: 100 steps at most are usable, 2500 units at full
        // length. A spot found earlier still stands.
        if ((medium == Medium::Swim) != inWater || result != stepMoved || step == maxSteps)
            break;

        const float r = sizeSquared(at - reference);
        const int state = r < minSq ? -1 : (r > maxSq ? 1 : 0);
        if (state == 0) {
            spot = at;
            found = true;
            if (side0 == 1)
                break;
            side0 = 0;
            continue;
        }
        if (side0 != 0) {
            // One step jumped right over the band, and the position past it is accepted. This is
            // how a band of zero width can be met at all.
            if (state != side0) {
                spot = at;
                found = true;
                break;
            }
        } else {
            // The walk has left the band, so the last spot inside it stands.
            break;
        }
    }
    return found;
}

bool randomBiasedMove(World& world, UObject& pawn, const BiasedMove& move, Vector& spot) {
    const int32_t tries = std::max(move.tries, 1);
    // The lower bound keeps the divisions by fraction below from dividing by zero.
    const float fraction = std::clamp(move.fraction, 0.0001f, 1.0f);
    const uint8_t mode = physicsMode(pawn);
    const bool usePitch =
        mode != modeWalking && (mode != modeSwimming || isWaterZone(physics::zoneOf(pawn)));
    for (int32_t t = 0; t < tries; ++t) {
        Rotator rotation{};
        vm::ScriptCall call;
        call.prepareEvent(&pawn, Name("RandomBiasedRotation"));
        call.pushInt(move.a).pushFloat(move.b).pushInt(move.c).pushFloat(move.d);
        call.invoke();
        // Without a return value the rotation stays zero and the probe runs along yaw 0.
        if (const void* result = call.returnValue())
            std::memcpy(&rotation, result, sizeof rotation);
        const int32_t pitch = usePitch ? rotation.pitch : 0;
        // Read after the event, because its script may have moved the pawn.
        const Vector from = location(pawn);
        bool found = probeAlong(world, pawn, from, rotation.yaw, pitch, spot, move.minDistance / fraction,
                                move.maxDistance / fraction);
        // The first probe ran on a band enlarged by 1 / fraction, so the way is tried beyond the
        // final spot. For 100 to 200 and fraction 0.5 it searches 200 to 400; a find at 400 gives
        // a limit of 200, and the second probe settles at or just past that distance.
        if (found && fraction < 1) {
            const float limit = fraction * std::sqrt(sizeSquared(spot - from));
            found = probeAlong(world, pawn, from, rotation.yaw, pitch, spot, limit, limit);
        }
        if (found)
            return true;
    }
    return false;
}

} // namespace hv
