// The world's line and box checks in a box room [0, 1024] × [0, 512] × [0, 512], against cylinders,
// movers and the walls, with the expected times worked out by hand.
#include "CollisionWorld.h"

#include "geometry/Csg.h"
#include "support/LevelRebuilds.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelRebuild.h"

#include <cmath>
#include <vector>

namespace hv {
namespace {

using namespace offsets::Actor;

constexpr uint32_t levelAndMovers = 0x86;
constexpr uint32_t levelPawnsMoversActors = 0x97;

class WorldTraces : public test::CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
        hv::test::rebuildLevel(level);
    }
    UObject* pawn(Vector at, float radius, float height) {
        return spawn("Engine.Pawn", at, radius, height, {bCollideActors, bIsPawn});
    }
    std::vector<UObject*> actorsOf(const std::vector<TraceHit>& hits) {
        std::vector<UObject*> out;
        for (const TraceHit& hit : hits)
            out.push_back(hit.actor);
        return out;
    }
};

TEST_F(WorldTraces, TheFlagsChooseWhatIsHit) {
    UObject* guard = pawn({500, 256, 256}, 20, 40);
    TraceHit hit;
    EXPECT_FALSE(world->singleLineCheck(hit, {100, 256, 256}, {900, 256, 256}, {}, nullptr, levelAndMovers));
    EXPECT_EQ(hit.time, 1.0f);
    EXPECT_EQ(hit.item, -1);
    EXPECT_EQ(hit.location.x, 900.0f);
    ASSERT_TRUE(world->singleLineCheck(hit, {100, 256, 256}, {900, 256, 256}, {}, nullptr, levelPawnsMoversActors));
    EXPECT_EQ(hit.actor, guard);
    EXPECT_NEAR(hit.time, 380.0f / 800 - 0.001f, 1e-6);
    EXPECT_EQ(hit.normal.x, -1.0f);
    EXPECT_EQ(hit.item, -1);

    // A plain actor: 0x10 only while 0x20 and 0x40 are clear.
    UObject* crate = spawn("Engine.Actor", {500, 100, 256}, 20, 40, {bCollideActors});
    const Vector from{100, 100, 256};
    const Vector to{900, 100, 256};
    EXPECT_TRUE(world->singleLineCheck(hit, from, to, {}, nullptr, 0x10));
    EXPECT_FALSE(world->singleLineCheck(hit, from, to, {}, nullptr, 0x30));
    EXPECT_FALSE(world->singleLineCheck(hit, from, to, {}, nullptr, 0x50));
    set<uint32_t>(crate, bProjTarget, 1);
    EXPECT_TRUE(world->singleLineCheck(hit, from, to, {}, nullptr, 0x30));
    set<uint32_t>(crate, bBlockPlayers, 1);
    EXPECT_TRUE(world->singleLineCheck(hit, from, to, {}, nullptr, 0x50));
    // With a source, 0x40 asks whether the actor blocks it.
    UObject* walker = spawn("Engine.Actor", {100, 100, 256}, 1, 1, {});
    set<uint32_t>(walker, bBlockActors, 1);
    EXPECT_FALSE(world->singleLineCheck(hit, from, to, {}, walker, 0x40));
    set<uint32_t>(crate, bBlockActors, 1);
    EXPECT_TRUE(world->singleLineCheck(hit, from, to, {}, walker, 0x40));
    EXPECT_EQ(hit.actor, crate);
}

TEST_F(WorldTraces, ABoxTraceWidensTheCylinderByExtentXAndZ) {
    UObject* guard = pawn({500, 256, 256}, 20, 40);
    const Vector extent{10, 50, 30};
    TraceHit hit;
    // Radius 30 and half height 70: hit 60 above the centre, entering at x = 470.
    ASSERT_TRUE(world->singleLineCheck(hit, {300, 256, 316}, {700, 256, 316}, extent, nullptr, 0x01));
    EXPECT_EQ(hit.actor, guard);
    EXPECT_NEAR(hit.time, 170.0f / 400 - 0.001f, 1e-6);
    // 25 to the side is inside radius 30; 35 is not, though extent.y is 50.
    EXPECT_TRUE(world->singleLineCheck(hit, {300, 281, 256}, {700, 281, 256}, extent, nullptr, 0x01));
    EXPECT_FALSE(world->singleLineCheck(hit, {300, 291, 256}, {700, 291, 256}, extent, nullptr, 0x01));
    EXPECT_FALSE(world->singleLineCheck(hit, {300, 256, 327}, {700, 256, 327}, extent, nullptr, 0x01));
}

TEST_F(WorldTraces, TheSourceAndItsOwnersUpTo64LinksArePassed) {
    UObject* guard = pawn({500, 256, 256}, 20, 40);
    UObject* shooter = spawn("Engine.Actor", {100, 256, 256}, 1, 1, {});
    // shooter → owner 1 → … → owner 63 → guard: guard is the 64th link.
    UObject* at = shooter;
    for (int i = 0; i < 63; ++i) {
        UObject* owner = addActor("Engine.Actor", {});
        set<UObject*>(at, Owner, owner);
        at = owner;
    }
    set<UObject*>(at, Owner, guard);
    TraceHit hit;
    EXPECT_FALSE(world->singleLineCheck(hit, {100, 256, 256}, {900, 256, 256}, {}, shooter, 0x01));
    EXPECT_FALSE(world->pointCheck(hit, {500, 256, 256}, {}, shooter, true));
    // One more link puts it out of reach.
    UObject* first = addActor("Engine.Actor", {});
    set<UObject*>(first, Owner, shooter);
    EXPECT_TRUE(world->singleLineCheck(hit, {100, 256, 256}, {900, 256, 256}, {}, first, 0x01));
    EXPECT_TRUE(world->pointCheck(hit, {500, 256, 256}, {}, first, true));
    // The source itself is never hit.
    EXPECT_FALSE(world->singleLineCheck(hit, {100, 256, 256}, {900, 256, 256}, {}, guard, 0x01));
}

TEST_F(WorldTraces, ATraceStartingAtAWallReportsOnlyMovers) {
    // Wall x = 0; a mover's face at x = 6 and a pawn reaching x = 3 in front of it.
    UObject* door = spawnMover({-2, -50, -50}, {2, 50, 50}, {4, 256, 256}, {bCollideActors});
    pawn({-2, 256, 256}, 5, 40);
    const std::vector<TraceHit> hits =
        world->multiLineCheck({8, 256, 256}, {-992, 256, 256}, {}, nullptr, levelPawnsMoversActors, 0);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].actor, door);
    EXPECT_NEAR(hits[0].time, 1.5f / 1000, 1e-6);
    EXPECT_EQ(hits[1].actor, levelInfo);
    EXPECT_NEAR(hits[1].time, 7.5f / 1000, 1e-6);

    // From further away the pawn counts again.
    const std::vector<TraceHit> farther =
        world->multiLineCheck({200, 256, 256}, {-800, 256, 256}, {}, nullptr, levelPawnsMoversActors, 0);
    EXPECT_EQ(farther.size(), 3u);
}

TEST_F(WorldTraces, ActorsAreLookedForOnly5UnitsPastTheWall) {
    UObject* near = pawn({1030, 256, 256}, 4, 40); // reaches x = 1026
    pawn({1035, 256, 256}, 4, 40);                 // reaches x = 1031
    const std::vector<TraceHit> hits =
        world->multiLineCheck({500, 256, 256}, {1500, 256, 256}, {}, nullptr, levelPawnsMoversActors, 0);
    ASSERT_EQ(actorsOf(hits), (std::vector<UObject*>{levelInfo, near}));
    const float wall = 523.5f / 1000;
    EXPECT_NEAR(hits[0].time, wall, 1e-6);
    EXPECT_EQ(hits[0].location.x, 1023.5f);
    // The actor phase runs to limit = 528.5·t/523.5 of the trace, and its times are scaled by it.
    const float limit = 528.5f * wall / 523.5f;
    EXPECT_NEAR(hits[1].time, limit * ((1026.0f - 500) / (limit * 1000) - 0.001f), 5e-6);
    EXPECT_GT(hits[1].time, hits[0].time);
}

TEST_F(WorldTraces, AMoverFlushWithTheWallSortsBeforeIt) {
    UObject* panel = spawnMover({-1.5f, -50, -50}, {0, 50, 50}, {1024, 256, 256}, {bCollideActors});
    const std::vector<TraceHit> hits =
        world->multiLineCheck({500, 256, 256}, {1500, 256, 256}, {}, nullptr, levelAndMovers, 0);
    ASSERT_EQ(actorsOf(hits), (std::vector<UObject*>{panel, levelInfo}));
    // 2 units back from the wall's hit at 1023.5, timed over the whole trace.
    EXPECT_NEAR(hits[0].location.x, 1021.5f, 1e-4);
    EXPECT_NEAR(hits[0].time, 521.5f / 1000, 1e-6);
}

TEST_F(WorldTraces, AZeroLengthTraceInSolidSpaceStaysAtTimeZero) {
    // Inside the wall and inside a mover standing in it: both hit at once with the normal of their first
    // plane (the mover turned about so that the two agree), and the mover counts as flush with the wall.
    UObject* slab = spawnMover({-50, -50, -50}, {50, 50, 50}, {-40, 256, 256}, {bCollideActors});
    set(slab, Rotation, Rotator{0, 32768, 0});
    const Vector inside{-30, 256, 256};
    const std::vector<TraceHit> hits = world->multiLineCheck(inside, inside, {}, nullptr, levelAndMovers, 0);
    for (const TraceHit& hit : hits)
        EXPECT_EQ(hit.time, 0.0f);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].actor, levelInfo);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].actor, slab);
    EXPECT_NEAR(hits[1].normal.x, hits[0].normal.x, 1e-4);
}

TEST_F(WorldTraces, PointChecksAskTheLevelFirst) {
    UObject* guard = pawn({500, 256, 256}, 20, 40);
    UObject* second = pawn({500, 256, 256}, 20, 40);
    TraceHit hit;
    EXPECT_FALSE(world->pointCheck(hit, {100, 100, 100}, {10, 10, 10}, nullptr, true));
    ASSERT_TRUE(world->pointCheck(hit, {-5, 100, 100}, {}, nullptr, true));
    EXPECT_EQ(hit.actor, levelInfo);
    EXPECT_EQ(hit.time, 0.0f);
    EXPECT_EQ(hit.location.x, -5.0f);
    ASSERT_TRUE(world->pointCheck(hit, {5, 100, 100}, {10, 10, 10}, nullptr, false));
    EXPECT_EQ(hit.actor, levelInfo);

    // The first overlapping actor in the hash's order; the tests are strict.
    ASSERT_TRUE(world->pointCheck(hit, {529.9f, 256, 256}, {10, 10, 10}, nullptr, true));
    EXPECT_EQ(hit.actor, guard);
    EXPECT_FALSE(world->pointCheck(hit, {530, 256, 256}, {10, 10, 10}, nullptr, true));
    EXPECT_FALSE(world->pointCheck(hit, {500, 256, 306}, {10, 10, 10}, nullptr, true));
    EXPECT_FALSE(world->pointCheck(hit, {500, 256, 256}, {}, nullptr, false));
    ASSERT_TRUE(world->pointCheck(hit, {500, 256, 256}, {}, guard, true));
    EXPECT_EQ(hit.actor, second);
}

TEST_F(WorldTraces, LevelChecksWithoutActors) {
    TraceHit hit;
    ASSERT_TRUE(world->traceLevel(hit, {500, 256, 256}, {500, 256, -500}, {}, 0));
    EXPECT_EQ(hit.actor, levelInfo);
    EXPECT_NEAR(hit.location.z, 0.5f, 1e-4);
    EXPECT_EQ(hit.normal.z, 1.0f);
    EXPECT_GE(hit.item, 0);
    EXPECT_TRUE(world->fastLineCheck({10, 10, 10}, {1000, 500, 500}));
    EXPECT_FALSE(world->fastLineCheck({10, 10, 10}, {-10, 10, 10}));

    world->level = nullptr;
    EXPECT_FALSE(world->traceLevel(hit, {500, 256, 256}, {500, 256, -500}, {}, 0));
    EXPECT_EQ(hit.actor, nullptr);
    EXPECT_EQ(hit.location.z, -500.0f);
    EXPECT_TRUE(world->fastLineCheck({10, 10, 10}, {-10, 10, 10}));
}

} // namespace
} // namespace hv
