// Natives 524, 526, 708 and 709 on a pawn in a CSG room with stairs, pillars and walls added per test.
#include "runtime/geometry/GeometryFixtures.h"
#include "runtime/vm/ScriptTest.h"
#include "runtime/world/PhysicsWorld.h"

#include "support/Bytecode.h"
#include "support/ClassBuilder.h"

#include "ai/ObstacleMoves.h"
#include "ai/PawnNatives.h"
#include "geometry/Csg.h"
#include "geometry/PolyFlags.h"
#include "support/LevelRebuilds.h"
#include "vm/VmGlobals.h"
#include "world/build/LevelRebuild.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hv {
namespace {

using namespace offsets;

// A room [0, 2048] × [0, 1024] × [0, 512]; boxes added before `build` stand on its floor.
class ObstacleNatives : public test::PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        addBox({0, 0, 0}, {2048, 1024, 512}, CsgSubtract);
        registerPawnNatives();
    }
    void build() { hv::test::rebuildLevel(level); }
    UObject* walker(Vector at, float radius = 10, float height = 20) {
        UObject* p = pawn("Engine.Pawn", at, 1, radius, height);
        set<float>(p, Pawn::AccelRate, 2000);
        set<float>(p, Pawn::JumpZ, 325);
        return p;
    }
    static int32_t viewPitch(UObject* p) { return get<Rotator>(p, Pawn::ViewRotation).pitch; }
    static void look(UObject* p, int32_t pitch, int32_t yaw = 0) { set(p, Pawn::ViewRotation, Rotator{pitch, yaw, 0}); }
};

// On a flat floor the pitch eases to level.
TEST_F(ObstacleNatives, StairPitchEasesTowardTheTargetAtItsRate) {
    build();
    UObject* p = walker({500, 500, 20});
    set<float>(p, Pawn::BaseEyeHeight, 20);
    struct Case {
        int32_t pitch;
        float delta;
        int32_t expected;
        int32_t stored;
    };
    // Deltas of 1/128 s: rate × delta is exact. |d| 2000 eases at 8 (not 8000 / 2000), 1000 at 8, 100 at 80.
    const Case cases[] = {
        {2000, 1.0f / 128, 1875, 2000},     {1000, 1.0f / 128, 937, 1000}, {100, 1.0f / 128, 37, 100},
        {100, 0.02f, 0, 100},               // c = 1.6: the target itself
        {40000, 0.01f, -23493, -25536},     // stored negative first, then eased: trunc(-25536 × 0.92)
        {-2000, 1.0f / 128, -1875, -2000},
        {40000, 0.34f, 40000, 40000},       // a long frame changes nothing
        {500, 0.33f, 0, 500},
    };
    for (const Case& c : cases) {
        look(p, c.pitch);
        EXPECT_EQ(stairPitch(*world, *p, c.delta), c.expected) << c.pitch << " " << c.delta;
        EXPECT_EQ(viewPitch(p), c.stored) << c.pitch;
    }
}

// Steps 8 high and 32 deep from x 130 rising ahead of a pawn at x 100 (eye 60 above its floor): it looks
// up; from a block 64 high, steps of 16 going down ahead: it looks down.
TEST_F(ObstacleNatives, StairPitchLooksUpStairsAndDownThem) {
    for (int i = 0; i < 8; ++i)
        addBox({130.0f + 32 * i, 0, 0}, {162.0f + 32 * i, 1024, 8.0f * (i + 1)}, CsgAdd);
    addBox({1000, 0, 0}, {1130, 1024, 64}, CsgAdd);
    for (int i = 0; i < 3; ++i)
        addBox({1130.0f + 32 * i, 0, 0}, {1162.0f + 32 * i, 1024, 48.0f - 16 * i}, CsgAdd);
    build();
    UObject* up = walker({100, 500, 40}, 10, 40);
    set<float>(up, Pawn::BaseEyeHeight, 20);
    look(up, 0);
    EXPECT_EQ(stairPitch(*world, *up, 0.3f), 5400);
    UObject* down = walker({1100, 200, 104}, 10, 40);
    set<float>(down, Pawn::BaseEyeHeight, 20);
    look(down, 0);
    EXPECT_EQ(stairPitch(*world, *down, 0.3f), -5000);
    // Facing away from the stairs, on the flat block: level.
    look(down, 1000, 32768);
    EXPECT_EQ(stairPitch(*world, *down, 0.3f), 0);
}

TEST_F(ObstacleNatives, WallAdjustStepsAsideAroundAPillar) {
    addBox({560, 480, 0}, {600, 520, 200}, CsgAdd);
    build();
    UObject* p = walker({500, 500, 20});
    set(p, Pawn::Destination, Vector{700, 500, 20});
    ASSERT_TRUE(wallAdjust(*world, *p));
    // Blocked eye line: 16 + R, and R more.
    EXPECT_EQ(get<Vector>(p, Pawn::Destination), (Vector{500, 464, 20}));
    EXPECT_EQ(physicsOf(p), 1);

    // Within the radius horizontally: nothing to do.
    set(p, Pawn::Destination, Vector{505, 505, 20});
    EXPECT_FALSE(wallAdjust(*world, *p));
    EXPECT_EQ(get<Vector>(p, Pawn::Destination), (Vector{505, 505, 20}));
    // A walker whose destination lies 300 above, out of sight: no way.
    set(p, Pawn::Destination, Vector{700, 500, 320});
    EXPECT_FALSE(wallAdjust(*world, *p));
    set<uint8_t>(p, Actor::Physics, 2);
    set(p, Pawn::Destination, Vector{700, 500, 20});
    EXPECT_FALSE(wallAdjust(*world, *p)) << "falling";
}

// A player facing a wall 30 high at x 520 jumps. The generator's first draws from seed 31337 are 0.72,
// 0.81, 0.97 and 0.33: the first jump goes along the way to the destination, the fourth straight off the
// wall (its normal negated).
TEST_F(ObstacleNatives, APlayerJumpsALowWallOffTheWallWhenTheDrawSaysSo) {
    addBox({520, 0, 0}, {540, 1024, 30}, CsgAdd);
    build();
    UObject* p = walker({500, 500, 20});
    for (const uint64_t flag : {Pawn::bIsPlayer, Pawn::bCanJump})
        set<uint32_t>(p, flag, 1);
    const Vector destination{800, 800, 20};
    set(p, Pawn::Destination, destination);
    const float n = 1.0f / std::sqrt(2.0f);
    ASSERT_TRUE(wallAdjust(*world, *p));
    EXPECT_EQ(physicsOf(p), 2);
    EXPECT_NEAR(velocityOf(p).x, 400 * n, 1e-3f);
    EXPECT_NEAR(velocityOf(p).y, 400 * n, 1e-3f);
    EXPECT_EQ(velocityOf(p).z, 325.0f);
    EXPECT_NEAR(get<Vector>(p, Actor::Acceleration).x, 2000 * n, 1e-2f);
    EXPECT_NE(get<uint32_t>(p, Pawn::bJumpOffPawn), 0u);
    EXPECT_EQ(get<Vector>(p, Pawn::Destination), destination);

    EXPECT_NEAR(wallAdjustDraw(), 0.8104721f, 1e-6f);
    EXPECT_NEAR(wallAdjustDraw(), 0.9664408f, 1e-6f);
    set<uint8_t>(p, Actor::Physics, 1);
    ASSERT_TRUE(wallAdjust(*world, *p));
    EXPECT_NEAR(velocityOf(p).x, 400, 1e-3f);
    EXPECT_NEAR(velocityOf(p).y, 0, 1e-3f);
    EXPECT_EQ(velocityOf(p).z, 325.0f);
}

TEST_F(ObstacleNatives, ProbeAlongKeepsTheLastSpotInTheBandOrTheFirst) {
    build();
    UObject* p = walker({200, 500, 20});
    const Vector start = at(p);
    Vector spot;
    // From inside the band's minimum outward in steps of the radius (10): the last spot within 200.
    ASSERT_TRUE(probeAlong(*world, *p, start, 0, 0, spot, 100, 200));
    EXPECT_NEAR(spot.x, 400, 0.01f);
    EXPECT_NEAR(spot.y, 500, 0.01f);
    EXPECT_EQ(at(p), start);
    // From beyond the maximum toward the reference: the first spot within 200 of x = 900.
    ASSERT_TRUE(probeAlong(*world, *p, {900, 500, 20}, 0, 0, spot, 100, 200));
    EXPECT_NEAR(spot.x, 700, 0.01f);
    // Into the wall at x 2048 before the band: no spot, the last place written.
    EXPECT_FALSE(probeAlong(*world, *p, start, 0, 0, spot, 3000, 4000));
    EXPECT_EQ(spot, start);
    // Falling pawns probe nothing.
    set<uint8_t>(p, Actor::Physics, 2);
    EXPECT_FALSE(probeAlong(*world, *p, start, 0, 0, spot, 100, 200));
}

// The room split at x 1024 by a zone portal, the far half a pain zone: a flyer's feet stop in it, unless the
// zone's damage is the kind the pawn shrugs off.
TEST_F(ObstacleNatives, ProbeAlongStopsInAPainZoneUnlessThePawnShrugsItsDamageOff) {
    addBrush({test::axisQuad(0, 1024, 1, {1024, 0, 0}, {1024, 1024, 512})}, CsgAdd, PolyFlags::ZonePortal);
    UObject* pain = addActor("Engine.ZoneInfo", {1500, 500, 100});
    set<uint32_t>(pain, ZoneInfo::bPainZone, 1);
    set(pain, ZoneInfo::DamageType, Name("Burned"));
    build();
    ASSERT_EQ(world->pointZone({1500, 500, 22}), pain);
    UObject* p = walker({800, 500, 200});
    set<uint8_t>(p, Actor::Physics, 4);
    const Vector start = at(p);
    Vector spot;
    // The band [300, 600] lies wholly in the pain: the probe stops at its edge, short of the band.
    EXPECT_FALSE(probeAlong(*world, *p, start, 0, 0, spot, 300, 600));
    EXPECT_EQ(at(p), start);
    set(p, Pawn::ReducedDamageType, Name("Burned"));
    ASSERT_TRUE(probeAlong(*world, *p, start, 0, 0, spot, 300, 600));
    EXPECT_NEAR(spot.x, 1400, 0.01f);
    EXPECT_EQ(at(p), start);
}

// Without a RandomBiasedRotation event the direction is yaw 0. Fraction 0.5: the first probe looks within
// [100, 200] (the last spot, 200 on), the second at half that distance.
TEST_F(ObstacleNatives, RandomBiasedMoveProbesAtTheLimitsOverTheFraction) {
    build();
    UObject* p = walker({200, 500, 20});
    Vector spot;
    ASSERT_TRUE(randomBiasedMove(*world, *p, BiasedMove{50, 100, 0, 0, 0, 0, 0, 0.5f}, spot));
    EXPECT_NEAR(spot.x, 300, 0.01f);
    ASSERT_TRUE(randomBiasedMove(*world, *p, BiasedMove{50, 100, 0, 0, 0, 0, 3, 2.0f}, spot));
    EXPECT_NEAR(spot.x, 300, 0.01f) << "a fraction above 1 counts as 1";
    EXPECT_FALSE(randomBiasedMove(*world, *p, BiasedMove{5000, 6000, 0, 0, 0, 0, 2, 1}, spot));
}

// The registered natives read their parameters from script code and answer for pawns only.
TEST_F(ObstacleNatives, TheNativesReadTheirParametersFromScriptCode) {
    build();
    test::ClassBuilder builder("ProbingPawn", test::scriptClass("Engine.Pawn"), test::package("Test"));
    builder.function("Scratch").build();
    UFunction* scratch = builder.build()->findFunction(Name("Scratch"));
    UObject* p = walker({200, 500, 20});
    auto call = [&](UObject* self, int32_t number, const test::Bytecode& parameters) {
        scratch->code = parameters.bytes();
        Frame frame;
        frame.object = self;
        frame.node = scratch;
        frame.code = scratch->code.data();
        uint32_t word = 0xDEADBEEF;
        vmGlobals().natives[number](self, frame, &word);
        EXPECT_EQ(frame.peekToken(), -1) << "native " << number << " left parameters";
        return word;
    };
    look(p, 123);
    EXPECT_EQ(call(p, 524, test::Bytecode().floatConst(0.34f).end()), 123u);
    EXPECT_EQ(call(p, 708,
                   test::Bytecode().vectorConst(200, 500, 20).intConst(0).intConst(0).floatConst(100).floatConst(200)
                       .vectorConst(0, 0, 0).end()),
              1u);
    EXPECT_EQ(call(p, 709,
                   test::Bytecode().floatConst(50).floatConst(100).intConst(0).floatConst(0).intConst(0)
                       .floatConst(0).intConst(1).floatConst(0.5f).vectorConst(0, 0, 0).end()),
              1u);
    set(p, Pawn::Destination, Vector{205, 505, 20});
    EXPECT_EQ(call(p, 526, test::Bytecode().end()), 0u);
    EXPECT_EQ(call(levelInfo, 526, test::Bytecode().end()), 0u) << "no pawn";
}

} // namespace
} // namespace hv
