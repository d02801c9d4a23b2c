// The three medium tests: flying, swimming and walking toward a point with the step primitives, handing
// over to one another where the medium changes.
#include "ai/PawnMovement.h"
#include "ai/ReachRun.h"
#include "ai/Reachability.h"
#include "ai/SimulatedMoves.h"

#include "package/ObjectSystem.h"
#include "world/physics/PhysicsZone.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace reach {

namespace {

using namespace moves;
using namespace offsets;

// Bounds the steps of one medium test. A hand-off starts a new count, and maxHandOffs bounds
// those.
constexpr int maxSteps = 101;
constexpr float wholeStepProgress = 8.0f;
constexpr float partStepProgress = 4.1f;
constexpr float jumpProgress = 8.0f;

float distance(const Vector& a, const Vector& b) { return length(a - b); }

UObject* pawnZone(const UObject& pawn) { return physics::zoneOf(pawn); }
UObject* zoneAt(const World& world, const Vector& point, uint8_t* number = nullptr) {
    return asZone(world.pointZone(point, nullptr, number));
}

// Failing is not final when the goal is a warp zone marker: a pawn that has got into the marked
// zone has arrived, and the flags gathered so far are the answer. This looks at where the pawn is
// now, so it has to run before the pawn is put back.
int32_t failed(const Run& run, int32_t flags, const UObject* goal) {
    return inMarkedWarpZone(run.world, run.pawn, goal) ? flags : 0;
}

// Flying and swimming step alike: the whole way when it is shorter than a step, else a full step.
Vector mediumStep(const UObject& pawn, const Vector& d, float& minProgress) {
    // A pawn with a radius of 30 and 500 units to go takes steps of 200, 200 and then the
    // remaining 100 whole. The division below is never by zero, since `d` is at least one step
    // long there.
    const float stepLength = std::max(radius(pawn), 200.0f);
    if (sizeSquared(d) < stepLength * stepLength) {
        minProgress = wholeStepProgress;
        return d;
    }
    minProgress = partStepProgress;
    return d * (stepLength / length(d));
}

bool arrived(const UObject& pawn, const Vector& d, float closeSq) {
    // The height test matters when the accuracy is wide. With an accuracy of 100 and a height of
    // 40, a point 60 straight above is close enough but still not reached.
    return sizeSquared(d) <= closeSq && std::abs(d.z) <= height(pawn);
}

} // namespace

// Steps toward the destination until it arrives, touches the goal, is blocked, enters water or
// runs out of steps. reachFly is set before the first look, so the answer has it even if the pawn
// is already there.
int32_t fly(Run& run, const Vector& destination, int32_t flags, UObject* goal, float accuracy) {
    UObject& pawn = run.pawn;
    flags |= reachFly;
    const float closeSq = accuracy * accuracy;
    for (int step = 0; step < maxSteps; ++step) {
        const Vector d = destination - location(pawn);
        if (arrived(pawn, d, closeSq))
            return flags;
        float minProgress = 0;
        const Vector delta = mediumStep(pawn, d, minProgress);
        const int result = flyStep(run.world, pawn, goal, delta, minProgress);
        if (result == stepTouchedGoal)
            return flags;
        if (result == stepBlocked)
            return failed(run, flags, goal);
        // The zone is read after each step, because the step may have carried the pawn into water.
        // The flags go along with the hand-off, so the final answer names both media.
        const UObject* zone = pawnZone(pawn);
        if (isWaterZone(zone)) {
            if (flag(pawn, Pawn::bCanSwim) && !isHarmful(zone, pawn))
                return handOff(run, &swim, destination, flags, goal, accuracy);
            return failed(run, flags, goal);
        }
    }
    return failed(run, flags, goal);
}

int32_t swim(Run& run, const Vector& destination, int32_t flags, UObject* goal, float accuracy) {
    UObject& pawn = run.pawn;
    flags |= reachSwim;
    const float closeSq = accuracy * accuracy;
    // Counts from 1 so that the last step can be recognised inside the loop, where staying in the
    // water then means failure.
    for (int step = 1; step <= maxSteps; ++step) {
        const Vector d = destination - location(pawn);
        if (arrived(pawn, d, closeSq))
            return flags;
        float minProgress = 0;
        const Vector delta = mediumStep(pawn, d, minProgress);
        const int result = swimStep(run.world, pawn, goal, delta, minProgress);
        // A touch is only noted here. Harmful water is checked first and fails the test even when
        // the goal was touched.
        const bool touched = result == stepTouchedGoal;
        const UObject* zone = pawnZone(pawn);
        if (isWaterZone(zone)) {
            if (isHarmful(zone, pawn))
                return failed(run, flags, goal);
            if (touched)
                return flags;
            if (step == maxSteps || result == stepBlocked)
                return failed(run, flags, goal);
            continue;
        }
        // From here on the pawn has left the water. A flier goes on by air, whatever the step
        // returned.
        if (flag(pawn, Pawn::bCanFly))
            return handOff(run, &fly, destination, flags, goal, accuracy);
        const Vector at = location(pawn);
        const float stepHeight = getF(pawn, Pawn::MaxStepHeight);
        // The bank may be less than a step height plus 50 above the pawn: with a step height of
        // 25, a destination 74 higher is tried and one 75 higher is not.
        if (flag(pawn, Pawn::bCanWalk) && destination.z < at.z + stepHeight + 50) {
            // Climbing out: up onto the bank, then the rest of the way through the air.
            TraceHit hit;
            // Rises at least the pawn's height plus one step, even toward a low destination. With
            // a height of 40, a step of 25 and a destination 20 above, the climb is 65.
            const float climb = std::max(destination.z - at.z, height(pawn) + stepHeight);
            run.world.moveActor(&pawn, {0, 0, climb}, actor::rotation(pawn), hit, true, true, false, false);
            // A time of 1 means that nothing cut the climb short. This pawn cannot fly, so fly
            // serves as a yes-or-no test here, and its non-zero answer is turned into reachWalk.
            if (hit.time >= 1.0f)
                return handOff(run, &fly, destination, flags, goal, accuracy) != 0 ? reachWalk : 0;
        }
        return touched ? flags : failed(run, flags, goal);
    }
    return failed(run, flags, goal);
}

// Walks in horizontal steps and settles what each one met: a drop or an obstacle first, then
// harmful ground, water, the goal and lack of progress. Flying is preferred to jumping where the
// pawn can do both. Each return leaves the pawn where the test ended; the public wrappers put it
// back.
int32_t walk(Run& run, const Vector& destination, int32_t flags, UObject* goal, float accuracy) {
    UObject& pawn = run.pawn;
    World& world = run.world;
    flags |= reachWalk;
    const float ownRadius = radius(pawn);
    const float ownHeight = height(pawn);
    const bool canFly = flag(pawn, Pawn::bCanFly);
    const bool canJump = flag(pawn, Pawn::bCanJump);
    const float stepHeight = getF(pawn, Pawn::MaxStepHeight);
    float stepLength = ownRadius;
    if (isEditorMode())
        stepLength = 16;
    else if (canJump && ownRadius <= 128)
        stepLength = 128;
    // stepLength may shrink after a drop, while the choice between a full step and the whole
    // remainder keeps using this first length.
    const float firstStep = stepLength;
    const float allowance = goal != nullptr ? std::max(ownHeight, height(*goal)) : ownHeight;
    const float closeSq = accuracy * accuracy;
    // Lives outside the loop because the slope test on arrival reads the floor normal left by an
    // earlier step.
    TraceHit hit;

    // Steps are counted at the bottom, so the retry with a shorter step is free. It can happen
    // only once, as stepLength then equals stepHeight.
    for (int steps = 0;;) {
        const Vector d = destination - location(pawn);
        const float h2 = d.x * d.x + d.y * d.y;
        // Gives up when the destination is too high for the ground left to cover. With an
        // allowance of 40 and a rise of 140, the excess is 100 and the left side 8000: 80 units
        // away (6400) fails, 100 units away (10000) goes on.
        if (d.z > allowance && 0.8f * (d.z - allowance) * (d.z - allowance) > h2)
            return failed(run, flags, goal);
        if (h2 <= closeSq) {
            if (std::abs(d.z) < allowance)
                return flags;
            // On a slope the pawn may stand beside a point that lies above or below its cylinder.
            const float nz = hit.normal.z;
            if (nz > 0.7f && nz < 0.95f) {
                // The tangent of the slope angle, that is, the rise per unit of ground. A normal
                // with z = 0.8 gives the root of 1 / 0.64 - 1, which is 0.75. A pawn of radius 20
                // and height 40 then accepts a point less than 55 below it.
                const float t = std::sqrt(1.0f / (nz * nz) - 1.0f);
                if (d.z < 0 && ownHeight + ownRadius * t > -d.z)
                    return flags;
                const float r = goal != nullptr ? radius(*goal) : 46.0f;
                if (ownRadius < r && t * (r + 15 - ownRadius) + allowance > d.z)
                    return flags;
            }
            return failed(run, flags, goal);
        }

        Vector delta{d.x, d.y, 0};
        float minProgress = wholeStepProgress;
        if (h2 >= firstStep * firstStep) {
            // h2 is above zero here, because anything within the accuracy has already returned.
            delta = delta * (stepLength / std::sqrt(h2));
            minProgress = partStepProgress;
        }
        const int result = walkStep(world, pawn, hit, goal, delta, minProgress);

        bool touched = result == stepTouchedGoal;
        bool progress = touched || result == stepMoved;
        bool flown = false;
        int32_t flyResult = 0;
        if (result == stepBlocked || result == stepDrop) {
            uint8_t number = 0;
            zoneAt(world, location(pawn), &number);
            // With zone number 0 the test ends before a flight or a jump is tried.
            if (number == 0)
                return failed(run, flags, goal);
            if (canFly) {
                // The result is kept back, because the checks for harmful ground and water below
                // still apply to the place where the flight ended.
                flyResult = handOff(run, &fly, destination, flags, goal, accuracy);
                flown = true;
            } else if (canJump) {
                flags |= reachJump;
                if (result == stepDrop) {
                    const Vector start = location(pawn);
                    // The horizontal part is scaled to ground speed and the vertical part is the
                    // pawn's own jump speed; jumpVelocityTo then fits this launch to the
                    // destination.
                    Vector launch = delta * (getF(pawn, Pawn::GroundSpeed) / length(delta));
                    launch.z = getF(pawn, Pawn::JumpZ);
                    Vector landing;
                    simulateFall(world, pawn, landing, true, jumpVelocityTo(pawn, launch, destination));
                    const Vector feet = location(pawn) - Vector{0, 0, ownHeight};
                    if (isHarmful(zoneAt(world, feet), pawn) ||
                        (!flag(pawn, Pawn::bCanSwim) && pointInWater(world, location(pawn))))
                        return failed(run, flags, goal);
                    // The jump has to bring the pawn more than 8 units nearer. From 300 to 295
                    // ends the test below, from 300 to 200 lets it go on.
                    progress = distance(start, destination) - distance(location(pawn), destination) > jumpProgress;
                }
            } else if (result == stepDrop && stepLength > stepHeight) {
                // A pawn that can neither fly nor jump tries again with a step no longer than its
                // step height before the drop counts as the end of the way.
                stepLength = stepHeight;
                continue;
            }
        }

        // The feet can be in a harmful zone while the center is still outside it, so they are
        // tested on their own, before a touch of the goal is accepted.
        const Vector feet = location(pawn) - Vector{0, 0, ownHeight};
        if (isHarmful(zoneAt(world, feet), pawn))
            return failed(run, flags, goal);
        const UObject* zone = zoneAt(world, location(pawn));
        if (isWaterZone(zone)) {
            if (flag(pawn, Pawn::bCanSwim) && !isHarmful(zone, pawn))
                return handOff(run, &swim, destination, flags, goal, accuracy);
            return touched ? flags : failed(run, flags, goal);
        }
        if (flown)
            return flyResult;
        if (touched)
            return flags;
        if (++steps >= maxSteps || !progress)
            return failed(run, flags, goal);
    }
}

// Water decides before the physics mode does. Swimming physics outside water is tested as walking,
// and a mode not listed here gives 0 without a simulation.
int32_t byPhysics(Run& run, const Vector& destination, UObject* goal, float accuracy) {
    if (isWaterZone(pawnZone(run.pawn)))
        return swim(run, destination, 0, goal, accuracy);
    switch (physicsMode(run.pawn)) {
    case modeWalking:
    case modeSwimming: return walk(run, destination, 0, goal, accuracy);
    case modeFlying: return fly(run, destination, 0, goal, accuracy);
    default: return 0;
    }
}

} // namespace reach

int32_t walkReach(World& world, UObject& pawn, const Vector& destination, int32_t flags, UObject* goal,
                  float accuracy) {
    // The return value is worked out before this destructor moves the pawn back, so the test can
    // still judge by the pawn's final place. The object needs a name: a temporary would restore at
    // once.
    const reach::Restore restore(world, pawn);
    reach::Run run{world, pawn};
    return reach::walk(run, destination, flags, goal, accuracy);
}

int32_t flyReach(World& world, UObject& pawn, const Vector& destination, int32_t flags, UObject* goal,
                 float accuracy) {
    const reach::Restore restore(world, pawn);
    reach::Run run{world, pawn};
    return reach::fly(run, destination, flags, goal, accuracy);
}

int32_t swimReach(World& world, UObject& pawn, const Vector& destination, int32_t flags, UObject* goal,
                  float accuracy) {
    const reach::Restore restore(world, pawn);
    reach::Run run{world, pawn};
    return reach::swim(run, destination, flags, goal, accuracy);
}

int32_t reachByPhysics(World& world, UObject& pawn, const Vector& destination, UObject* goal, float accuracy) {
    const reach::Restore restore(world, pawn);
    reach::Run run{world, pawn};
    return reach::byPhysics(run, destination, goal, accuracy);
}

} // namespace hv
