/*
 * Sets up a world in which pawns can move at once, with zone settings written into the LevelInfo
 * and movement values into each pawn. A pawn comes either from spawn or from plainPawn's own
 * steps, and both ways end in prepare, so they start with the same flags and speeds.
 */
#include "PhysicsWorld.h"

#include "core/UObject.h"
#include "package/resources/ULevel.h"
#include "support/ScriptClasses.h"

namespace hv::test {

using namespace offsets;

void PhysicsWorld::SetUp() {
    CollisionWorld::SetUp();
    set(levelInfo, ZoneInfo::ZoneGravity, Vector{0, 0, -950});
    set<float>(levelInfo, ZoneInfo::ZoneGroundFriction, 8);
    set<float>(levelInfo, ZoneInfo::ZoneFluidFriction, 1.2f);
    set<float>(levelInfo, ZoneInfo::ZoneTerminalVelocity, 2500);
}

void PhysicsWorld::prepare(UObject* p, uint8_t physics) {
    // Each flag is a bit property, so it is written through the uint32_t form of set and not as a
    // byte.
    for (const uint64_t flag : {Actor::bIsPawn, Actor::bCollideActors, Actor::bCollideWorld, Actor::bBlockActors,
                                Actor::bBlockPlayers, Pawn::bCanJump})
        set<uint32_t>(p, flag, 1);
    set<float>(p, Pawn::GroundSpeed, 400);
    set<float>(p, Pawn::AccelRate, 2000);
    set<float>(p, Pawn::DesiredSpeed, 1);
    set<float>(p, Pawn::MaxStepHeight, 25);
    set<float>(p, Pawn::MinHitWall, -1);
    set<float>(p, Pawn::WaterSpeed, 200);
    set<float>(p, Pawn::AirSpeed, 300);
    set<float>(p, Actor::Mass, 100);
    set<uint8_t>(p, Actor::Physics, physics);
    setZoneNumber(p, 1);
    refile(p);
}

UObject* PhysicsWorld::pawn(const std::string& engineClass, Vector location, uint8_t physics, float radius,
                            float height) {
    UObject* p = spawn(engineClass, location, radius, height);
    prepare(p, physics);
    return p;
}

UObject* PhysicsWorld::plainPawn(const std::string& engineClass, Vector location, uint8_t physics, float radius,
                                 float height) {
    // The name takes the actor count before this pawn is added: with three actors in the world it
    // is P3.
    UObject* p = makeScriptObject(engineClass, "P" + std::to_string(world->actors.size()));
    set(p, Actor::Location, location);
    set<float>(p, Actor::CollisionRadius, radius);
    set<float>(p, Actor::CollisionHeight, height);
    set<uint32_t>(p, Actor::bMovable, 1);
    set<UObject*>(p, Actor::Region, levelInfo);
    level->actors.push_back(p);
    world->actors.push_back(p);
    prepare(p, physics);
    return p;
}

// The zone number lies 12 bytes into Region, clear of the zone pointer that plainPawn writes at
// its start.
void PhysicsWorld::setZoneNumber(UObject* actor, uint8_t number) { set<uint8_t>(actor, Actor::Region + 12, number); }

} // namespace hv::test
