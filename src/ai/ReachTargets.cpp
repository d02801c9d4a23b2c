// Reaching a point or an actor: the refusals that need no simulation, the aim point fitted where the pawn
// could stand, then the medium test.
#include "ai/ReachRun.h"
#include "ai/Reachability.h"

#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "world/physics/PhysicsZone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace hv {

namespace {

using namespace moves;
using namespace offsets;

constexpr double maxPointDistanceSquared = 1000000.0;
// The square of maxActorDistance; the two must be changed together.
constexpr float maxActorDistanceSquared = 640000.0f;
constexpr float maxActorDistance = 800.0f;
constexpr float pointAccuracy = 15.0f;
constexpr uint32_t levelAndMovers = 6;

Vector eye(const UObject& pawn) { return location(pawn) + Vector{0, 0, getF(pawn, Pawn::BaseEyeHeight)}; }

// Where the pawn could stand at the point (the point itself when it fits nowhere); the pawn goes back.
Vector fittedPoint(World& world, UObject& pawn, const Vector& point) {
    const reach::Restore restore(world, pawn);
    // The location is read before `restore` puts the pawn back, so the result is the place that
    // farMoveActor found.
    return world.farMoveActor(&pawn, point, true, false) ? location(pawn) : point;
}

int32_t reachAfterFitting(World& world, UObject& pawn, const Vector& point, UObject* goal, float accuracy) {
    const Vector aim = fittedPoint(world, pawn, point);
    return reachByPhysics(world, pawn, aim, goal, accuracy);
}

} // namespace

// Collects one bit for each ability that is set: a pawn that can walk and jump gives 1 | 8 = 9.
// Links are compared with this mask, so a flag added to Reachability.h needs a row here to be
// usable.
int32_t pawnReachFlags(const UObject& pawn) {
    struct Ability {
        uint64_t offset;
        int32_t flag;
    };
    const Ability abilities[] = {{Pawn::bCanWalk, reachWalk},         {Pawn::bCanFly, reachFly},
                                 {Pawn::bCanSwim, reachSwim},         {Pawn::bCanJump, reachJump},
                                 {Pawn::bCanOpenDoors, reachOpenDoors}, {Pawn::bCanDoSpecial, reachSpecial},
                                 {Pawn::bIsPlayer, reachPlayer}};
    int32_t flags = 0;
    for (const Ability& a : abilities) {
        if (scriptValueAt<uint32_t>(pawn, a.offset) != 0)
            flags |= a.flag;
    }
    return flags;
}

bool inMarkedWarpZone(const World& world, const UObject& pawn, const UObject* goal) {
    if (goal == nullptr || !goal->isA(Name("WarpZoneMarker")))
        return false;
    const uint8_t* marked = goal->propertyValue(Name("markedWarpZone"));
    // A goal without the property counts as not marked.
    if (marked == nullptr)
        return false;
    UObject* zone = nullptr;
    // The property comes as raw bytes, so the pointer is copied out of them and not read through a
    // cast.
    std::memcpy(&zone, marked, sizeof zone);
    return zone != nullptr && world.pointZone(location(pawn)) == zone;
}

// Runs the refusals from cheap to costly and simulates the way only when none applies. The result
// is 0 or the flags the simulation gathered.
int32_t canReachPoint(World& world, UObject& pawn, bool skipSightTest, const Vector& point) {
    const Vector at = location(pawn);
    // The distance is horizontal, so height does not count toward the limit of 1000 units. In the
    // editor there is no limit.
    const double dx = static_cast<double>(point.x) - at.x, dy = static_cast<double>(point.y) - at.y;
    if (!isEditorMode() && dx * dx + dy * dy > maxPointDistanceSquared)
        return 0;
    const UObject* pointZone = asZone(world.pointZone(point));
    // A pawn that cannot swim but is already in water is not refused here.
    if (!isWaterZone(physics::zoneOf(pawn)) && !flag(pawn, Pawn::bCanSwim) && isWaterZone(pointZone))
        return 0;
    // A pawn whose feet are already in a pain zone may head for a harmful one; the medium test
    // still has its own checks.
    if (pointZone != nullptr && !isPainZone(physics::zoneOf(pawn, Pawn::FootRegion)) && isHarmful(pointZone, pawn))
        return 0;
    if (!skipSightTest && !world.fastLineCheck(eye(pawn), point))
        return 0;
    return reachAfterFitting(world, pawn, point, nullptr, pointAccuracy);
}

// Like canReachPoint, but how close is close enough, and whether a touch counts, depend on the
// kind of target.
int32_t canReachActor(World& world, UObject& pawn, UObject* target, bool skipSightTest) {
    if (target == nullptr)
        return 0;
    const Vector targetAt = location(*target);
    const float dsq = sizeSquared(targetAt - location(pawn));
    const bool targetIsPawn = actor::isPawn(*target);
    // Pawns are judged by the zone at their feet and may be farther than 800 units away, which is
    // dealt with below. Other targets beyond that are refused here, except in the editor.
    if (targetIsPawn) {
        if (isHarmful(physics::zoneOf(*target, Pawn::FootRegion), pawn))
            return 0;
    } else if (!isEditorMode() && (dsq > maxActorDistanceSquared || isHarmful(physics::zoneOf(*target), pawn))) {
        return 0;
    }
    if (isWaterZone(physics::zoneOf(*target)) && !flag(pawn, Pawn::bCanSwim))
        return 0;
    if (!skipSightTest) {
        TraceHit hit;
        // A trace that ends at the target itself still counts as seeing it.
        if (world.singleLineCheck(hit, eye(pawn), targetAt, {}, &pawn, levelAndMovers) && hit.actor != target)
            return 0;
    }

    const float ownRadius = radius(pawn);
    float accuracy = 15;
    UObject* goal = nullptr;
    if (targetIsPawn) {
        // Close enough to strike, with the melee range capped at 1.5 times the pawn's radius.
        // Radii of 20 and a range of 50 give 20 + 30 + 20 = 70.
        accuracy = ownRadius + std::min(getF(pawn, Pawn::MeleeRange), 1.5f * ownRadius) + radius(*target);
        // Already close enough, so no move is simulated.
        if (dsq <= accuracy * accuracy)
            return reachWalk;
        // For a distant pawn it is enough to cover about the first 800 units of the way. At a
        // distance of 1000, the accuracy grows from 70 to 200.
        if (dsq > maxActorDistanceSquared)
            accuracy = std::max(accuracy, std::sqrt(dsq) - maxActorDistance);
        goal = target;
    } else {
        // Here the cylinders must overlap by 2 units, so that the pawn really touches the item or
        // trigger.
        if (actor::isOf(target, engineClasses().inventory) || target->isA(Name("Trigger")))
            accuracy = ownRadius + radius(*target) - 2;
        // For other targets `goal` stays null, and the accuracy alone decides the arrival.
        if (flag(*target, Actor::bBlockActors) || target->isA(Name("WarpZoneMarker")))
            goal = target;
    }
    return reachAfterFitting(world, pawn, targetAt, goal, accuracy);
}

bool specPassable(World& world, const UObject& pawn, const UObject* start, const UObject* end) {
    if (start == nullptr || end == nullptr)
        return false;
    TraceHit hit;
    // Anything hit that is not a mover leaves the way passable, since this test is about doors
    // alone.
    if (!world.singleLineCheck(hit, location(*start), location(*end), {}, nullptr, levelAndMovers) ||
        !actor::isMover(hit.actor))
        return true;
    if (!flag(pawn, Pawn::bCanOpenDoors))
        return false;
    return flag(pawn, Pawn::bIsPlayer) || !flag(*hit.actor, Mover::bPlayerOnly);
}

bool hasUsableSpec(World& world, const UObject& pawn, const UObject* from, const UObject* to) {
    if (world.level == nullptr || !actor::isOf(from, engineClasses().navigationPoint))
        return false;
    const std::vector<ReachSpec>& links = world.level->reachSpecs;
    const int32_t pawnFlags = pawnReachFlags(pawn);
    // Link sizes are whole numbers, so the pawn's are cut down to match: a radius of 17.9 fits a
    // link of 17.
    const auto truncatedRadius = static_cast<int32_t>(radius(pawn));
    const auto truncatedHeight = static_cast<int32_t>(height(pawn));
    for (const uint64_t list : {NavigationPoint::Paths, NavigationPoint::PrunedPaths}) {
        for (int i = 0; i < 16; ++i) {
            const int32_t index = scriptValueAt<int32_t>(*from, list + static_cast<uint64_t>(i) * sizeof(int32_t));
            // The -1 ends this list but not the search; PrunedPaths is still looked through after
            // Paths.
            if (index == -1)
                break;
            if (index < 0 || static_cast<size_t>(index) >= links.size())
                continue;
            const ReachSpec& link = links[static_cast<size_t>(index)];
            // The comparisons come first because specPassable costs a trace. A link that needs
            // walk and jump (9) leaves 8 for a pawn that can only walk (1) and is turned down.
            if (link.end == to && link.collisionRadius >= truncatedRadius &&
                link.collisionHeight >= truncatedHeight && (link.reachFlags & ~pawnFlags) == 0 &&
                specPassable(world, pawn, link.start, link.end))
                return true;
        }
    }
    return false;
}

} // namespace hv
