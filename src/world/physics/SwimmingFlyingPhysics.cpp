#include "world/physics/PhysicsModes.h"

#include "core/VectorMath.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorRelations.h"
#include "world/physics/MovementRoutines.h"
#include "world/physics/PhysicsSupport.h"
#include "world/physics/PhysicsZone.h"

#include <cmath>

namespace hv {

using namespace physics;
using namespace offsets::Actor;

namespace {

constexpr uint8_t falling = 2;
constexpr uint8_t swimming = 3;
// A pawn that is not the player drifts with a current only above this squared speed.
constexpr float strongCurrentSquared = 90000;

// The zone velocity that carries the pawn.
Vector current(const UObject* pawn, const UObject* zone) {
    const Vector v = zoneVelocity(zone);
    return isPlayerPawn(pawn) || sizeSquared(v) > strongCurrentSquared ? v : Vector{};
}

// A blocked swim or flight: up a near-vertical wall's step when moving nearly level, else along the wall
// (and, flying, along a second one).
void blockedMove(UObject* a, const Vector& delta, TraceHit& hit, const Vector& gravDir, bool secondWall) {
    const Vector desiredDir = unitVector(delta);
    const float up = gravDir.z * unitVector(velocity(*a)).z;
    if (std::fabs(hit.normal.z) < 0.2f && up > -0.2f && up < 0.5f) {
        const float z0 = actor::location(*a).z;
        stepUp(a, gravDir, desiredDir, hit, delta * (1 - hit.time));
        // The climb does not count as speed.
        Vector old = vectorAt(*a, OldLocation);
        old.z += actor::location(*a).z - z0;
        setVector(*a, OldLocation, old);
        return;
    }
    const Vector n = hit.normal;
    processHitWall(a, n, hit.actor);
    if (gone(a))
        return;
    Vector slide = (delta - n * dot(delta, n)) * (1 - hit.time);
    if (dot(slide, delta) < 0)
        return;
    move(a, slide, hit);
    if (!secondWall || gone(a) || !(hit.time < 1))
        return;
    processHitWall(a, hit.normal, hit.actor);
    if (gone(a))
        return;
    adjustForSecondWall(desiredDir, slide, hit.normal, n, hit.time);
    move(a, slide, hit);
}

// Moves the pawn by its velocity and the current over `time`, handling a blocking hit.
void swimOrFly(UObject* a, float time, bool secondWall) {
    UObject* zone = zoneOf(*a);
    const Vector delta = (velocity(*a) + current(a, zone)) * time;
    TraceHit hit;
    move(a, delta, hit);
    if (hit.time < 1 && !gone(a))
        blockedMove(a, delta, hit, gravityDirection(zone), secondWall);
    if (!actor::flag(*a, bJustTeleported)) {
        const Vector moved = actor::location(*a) - vectorAt(*a, OldLocation);
        setVelocity(*a, {moved.x / time, moved.y / time, moved.z / time});
    }
}

void startStep(UObject* a) {
    setVector(*a, OldLocation, actor::location(*a));
    actor::setFlag(*a, bJustTeleported, false);
}

} // namespace

void physSwimming(UObject* a, float time) {
    if (worldOf(a) == nullptr || gone(a) || !(time > 0))
        return;
    if (!isWaterZone(zoneOf(*a, offsets::Pawn::HeadRegion))) {
        // The head is out of the water: rising fast is damped.
        Vector v = velocity(*a);
        if (v.z > 100) {
            v.z *= 1 - time;
            setVelocity(*a, v);
        }
    }
    startStep(a);
    accelerateVelocity(a, unitVector(acceleration(*a)), true, false, true, time,
                       floatAt(*a, offsets::Pawn::WaterSpeed), fluidFriction(zoneOf(*a)));
    swimOrFly(a, time, false);
    if (gone(a) || isWaterZone(zoneOf(*a)))
        return;
    // Out of the water: falling, with a hop when rising slowly.
    if (actor::physics(*a) == swimming)
        setPhysics(a, falling, nullptr);
    if (gone(a))
        return;
    Vector v = velocity(*a);
    if (v.z > 0 && v.z < 160) {
        v.z = 0.4f * vectorSize({v.x, v.y, 0}) + 40;
        setVelocity(*a, v);
    }
}

void physFlying(UObject* a, float time) {
    World* world = worldOf(a);
    if (world == nullptr || gone(a))
        return;
    if (zoneNumber(*a) == 0) {
        if (!(isPawnClass(a) && actor::flag(*a, offsets::Pawn::bIsPlayer)))
            world->destroyActor(a);
        return;
    }
    // With no time no move exists, and the velocity taken from it would be 0 / 0.
    if (!(time > 0))
        return;
    accelerateVelocity(a, unitVector(acceleration(*a)), true, false, false, time,
                       floatAt(*a, offsets::Pawn::AirSpeed), fluidFriction(zoneOf(*a)));
    startStep(a);
    swimOrFly(a, time, true);
}

} // namespace hv
