// The routines the physics modes share: the velocity update, the HitWall rules, the second-wall slide
// and the physics random numbers.
#include "PhysicsWorld.h"

#include "core/UObject.h"
#include "vm/startup/LayerResets.h"
#include "world/physics/MovementRoutines.h"
#include "world/physics/PhysicsRandom.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;
using Log = std::vector<std::string>;

class MovementRoutines : public test::PhysicsWorld {};

TEST_F(MovementRoutines, VelocityUpdateCases) {
    struct Case {
        const char* what;
        const char* cls;
        bool walkingPlayer;
        Vector velocity, acceleration, accelDir;
        bool fluid, brake, buoyant;
        float time, maxSpeed, friction, desiredSpeed, mass, buoyancy;
        Vector expected;
        Vector expectedAcceleration;
    };
    const Case cases[] = {
        // 100 − 100 × 2 × 8 × 0.1 = −60 would reverse it: it stops.
        {"braking that would overshoot stops", "Engine.Pawn", false, {100, 0, 0}, {}, {}, false, true, false, 0.1f,
         400, 8, 1, 100, 0, {0, 0, 0}, {}},
        {"braking short of a stop", "Engine.Pawn", false, {100, 0, 0}, {}, {}, false, true, false, 0.05f, 400, 8, 1,
         100, 0, {20, 0, 0}, {}},
        // Acceleration cut to 0.3 × 2000 and written back; 600 × 0.1 = 60.
        {"a walking player's acceleration is cut", "Engine.PlayerPawn", true, {}, {2000, 0, 0}, {1, 0, 0}, false,
         true, false, 0.1f, 400, 8, 1, 100, 0, {60, 0, 0}, {600, 0, 0}},
        // 400 + 600 × 0.01 = 406, above 0.3 × 400: max(0.84 × 406, 120).
        {"a walking player's speed decays", "Engine.PlayerPawn", true, {400, 0, 0}, {600, 0, 0}, {1, 0, 0}, false,
         true, false, 0.01f, 400, 8, 1, 100, 0, {0.84f * 406, 0, 0}, {600, 0, 0}},
        // The same from 110: 116 is under 120, kept.
        {"a walking player keeps 0.3 × the limit", "Engine.PlayerPawn", true, {110, 0, 0}, {600, 0, 0}, {1, 0, 0},
         false, true, false, 0.01f, 400, 8, 1, 100, 0, {116, 0, 0}, {600, 0, 0}},
        {"a pawn stays within maxSpeed × DesiredSpeed", "Engine.Pawn", false, {190, 0, 0}, {2000, 0, 0}, {1, 0, 0},
         false, true, false, 0.1f, 400, 8, 0.5f, 100, 0, {200, 0, 0}, {2000, 0, 0}},
        {"a player pawn ignores DesiredSpeed", "Engine.PlayerPawn", false, {190, 0, 0}, {2000, 0, 0}, {1, 0, 0},
         false, true, false, 0.1f, 400, 8, 0.5f, 100, 0, {390, 0, 0}, {2000, 0, 0}},
        // Mass 0 counts as 1: (1 − 2 / 1) × −950 × 0.1 = +95.
        {"buoyancy with mass 0", "Engine.Pawn", false, {}, {}, {}, true, false, true, 0.1f, 1000, 1.2f, 1, 0, 2,
         {0, 0, 95}, {}},
        // (100, 0, −95) is capped after buoyancy to length 100.
        {"the cap comes after buoyancy", "Engine.Pawn", false, {100, 0, 0}, {}, {}, false, false, true, 0.1f, 100,
         0, 1, 1, 0, {100 * 100 / std::sqrt(100 * 100 + 95 * 95.0f), 0, -95 * 100 / std::sqrt(100 * 100 + 95 * 95.0f)},
         {}},
        // Fluid: turned (no-op at rest), × (1 − 1.2 × 0.1), then + 1000 × 0.1.
        {"the raw fluid friction comes before the acceleration", "Engine.Pawn", false, {0, 0, 50}, {0, 0, 1000},
         {0, 0, 1}, true, false, false, 0.1f, 1000, 1.2f, 1, 100, 0, {0, 0, 50 * (1 - 0.12f) + 100}, {0, 0, 1000}},
    };
    for (const Case& c : cases) {
        UObject* p = plainPawn(c.cls, {}, 1);
        set<UObject*>(p, Actor::Region, nullptr);
        set<uint32_t>(p, Pawn::bIsWalking, c.walkingPlayer ? 1 : 0);
        set(p, Actor::Velocity, c.velocity);
        set(p, Actor::Acceleration, c.acceleration);
        set<float>(p, Pawn::DesiredSpeed, c.desiredSpeed);
        set<float>(p, Actor::Mass, c.mass);
        set<float>(p, Actor::Buoyancy, c.buoyancy);
        accelerateVelocity(p, c.accelDir, c.fluid, c.brake, c.buoyant, c.time, c.maxSpeed, c.friction);
        const Vector v = velocityOf(p);
        EXPECT_NEAR(v.x, c.expected.x, 1e-3) << c.what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-3) << c.what;
        EXPECT_NEAR(v.z, c.expected.z, 1e-3) << c.what;
        EXPECT_EQ(get<Vector>(p, Actor::Acceleration), c.expectedAcceleration) << c.what;
    }
}

TEST_F(MovementRoutines, HitWallRules) {
    const Vector wall{-1, 0, 0};
    auto walker = [&](const char* cls, bool recording) {
        UObject* p = recording ? pawn(cls, {100, 100, 100}, 4) : plainPawn(cls, {100, 100, 100}, 4);
        set(p, Pawn::Destination, Vector{200, 100, 100});
        set(p, Actor::Acceleration, Vector{1, 0, 0});
        return p;
    };

    // A pawn heading into the wall gets HitWall; a hit pawn never causes it.
    UObject* p = walker("Engine.Pawn", true);
    processHitWall(p, wall, levelInfo);
    UObject* other = plainPawn("Engine.Pawn", {0, 0, 0}, 0);
    processHitWall(p, wall, other);
    EXPECT_EQ(test::eventLog, (Log{p->name.str() + ".HitWall " + levelInfo->name.str()}));

    // Heading along it (dot 0 above MinHitWall −0.5), or with no acceleration: nothing.
    test::eventLog.clear();
    set<float>(p, Pawn::MinHitWall, -0.5f);
    set(p, Pawn::Destination, Vector{100, 200, 100});
    processHitWall(p, wall, levelInfo);
    set(p, Pawn::Destination, Vector{200, 100, 100});
    set(p, Actor::Acceleration, Vector{});
    processHitWall(p, wall, levelInfo);
    EXPECT_TRUE(test::eventLog.empty());

    // Walking, the destination's height does not count: straight down onto an upward wall normal.
    set(p, Actor::Acceleration, Vector{1, 0, 0});
    set<uint8_t>(p, Actor::Physics, 1);
    set(p, Pawn::Destination, Vector{100, 100, 0});
    processHitWall(p, {0, 0, 1}, levelInfo);
    EXPECT_TRUE(test::eventLog.empty());
    set<uint8_t>(p, Actor::Physics, 4);
    processHitWall(p, {0, 0, 1}, levelInfo);
    EXPECT_EQ(test::eventLog.size(), 1u);

    // No handler: MoveTimer −1 and bFromWall, unless falling (then nothing at all).
    UObject* plain = walker("Engine.Pawn", false);
    processHitWall(plain, wall, levelInfo);
    EXPECT_EQ(get<float>(plain, Pawn::MoveTimer), -1.0f);
    EXPECT_EQ(get<uint32_t>(plain, Pawn::bFromWall), 1u);
    UObject* faller = walker("Engine.Pawn", false);
    set<uint8_t>(faller, Actor::Physics, 2);
    processHitWall(faller, wall, levelInfo);
    EXPECT_EQ(get<float>(faller, Pawn::MoveTimer), 0.0f);
    EXPECT_EQ(get<uint32_t>(faller, Pawn::bFromWall), 0u);

    // Other actors: HitWall whenever they have a handler, whatever their heading.
    test::eventLog.clear();
    UObject* box = spawn("Engine.Actor", {300, 100, 100}, 10, 10);
    processHitWall(box, wall, levelInfo);
    EXPECT_EQ(test::eventLog, (Log{box->name.str() + ".HitWall " + levelInfo->name.str()}));
}

TEST_F(MovementRoutines, SecondWallAdjustment) {
    // A crease (the normals lean toward each other): along it, shortened by 1 − T and turned to the
    // desired direction.
    Vector delta{0, 10, 0};
    adjustForSecondWall({0, -1, 0}, delta, {-0.8f, 0, 0.6f}, {0.8f, 0, 0.6f}, 0.25f);
    EXPECT_NEAR(delta.x, 0, 1e-6);
    EXPECT_NEAR(delta.y, -7.5f, 1e-5);
    EXPECT_NEAR(delta.z, 0, 1e-6);
    // Two walls on one side (dot > 0): along the second; nothing when that leads backwards.
    delta = {10, 0, 0};
    adjustForSecondWall({1, 0, 0}, delta, {0, 0.6f, 0.8f}, {0, 1, 0}, 0.5f);
    EXPECT_NEAR(delta.x, 5, 1e-5);
    EXPECT_NEAR(delta.y, 0, 1e-5);
    delta = {-10, 0, 0};
    adjustForSecondWall({1, 0, 0}, delta, {0, 0.6f, 0.8f}, {0, 1, 0}, 0.5f);
    EXPECT_EQ(delta, (Vector{0, 0, 0}));
}

TEST_F(MovementRoutines, PhysicsRandomStartsAtSeed12345AndTheResetSlotReseedsIt) {
    std::mt19937 expected(12345u);
    std::vector<float> first;
    for (int i = 0; i < 3; ++i) {
        const float r = physicsRandom();
        first.push_back(r);
        EXPECT_EQ(r, static_cast<float>(expected()) * 0x1p-32f) << i;
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
    }
    runLayerResets();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(physicsRandom(), first[static_cast<size_t>(i)]) << i;
}

} // namespace
} // namespace hv
