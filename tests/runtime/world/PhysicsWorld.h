#pragma once

#include "CollisionWorld.h"

#include "vm/offsets/Offsets.h"

#include <string>
#include <vector>

namespace hv::test {

// A CollisionWorld whose LevelInfo carries the usual zone settings (gravity −950, ground friction 8, fluid
// friction 1.2, terminal speed 2500), with pawns ready to move: recording pawns (with HitWall, MayFall,
// Falling and Landed handlers) or plain ones (no handlers), all in zone 1 until a move finds their zone.
class PhysicsWorld : public CollisionWorld {
protected:
    void SetUp() override;

    // A colliding, blocking pawn of the Engine class ("Engine.Pawn" or "Engine.PlayerPawn"), radius 10 and
    // height 20 unless given: GroundSpeed 400, AccelRate 2000, DesiredSpeed 1, MaxStepHeight 25,
    // MinHitWall −1, WaterSpeed 200, AirSpeed 300, bCanJump.
    UObject* pawn(const std::string& engineClass, Vector at, uint8_t physics, float radius = 10, float height = 20);
    // The same pawn of the plain Engine class: no script functions at all.
    UObject* plainPawn(const std::string& engineClass, Vector at, uint8_t physics, float radius = 10,
                       float height = 20);
    // Sets the zone number of the actor's Region.
    static void setZoneNumber(UObject* actor, uint8_t number);

    static Vector at(UObject* a) { return get<Vector>(a, offsets::Actor::Location); }
    static Vector velocityOf(UObject* a) { return get<Vector>(a, offsets::Actor::Velocity); }
    static uint8_t physicsOf(UObject* a) { return get<uint8_t>(a, offsets::Actor::Physics); }

private:
    void prepare(UObject* pawn, uint8_t physics);
};

} // namespace hv::test
