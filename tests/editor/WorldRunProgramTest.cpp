// Maps the editor saved, run headless by hv_world_run: a box room made by CSG with a ZoneInfo of its own
// gravity, a Decoration dropped above the floor, a mover started toward its key through "set", a Pawn
// given an acceleration and a Projectile given a velocity; the rest is what their classes' defaults give.
// The places it reports are worked out here from the falling, landing, trace, mover, walking and
// projectile steps of the world.
#include "ProgramRun.h"

#include "support/WorldRunProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hv::editor {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The room's floor, the decoration's start and cylinder, the zone's gravity and terminal speed.
constexpr float floorZ = 0.0f;
constexpr float dropX = 160.0f;
constexpr float dropZ = 160.0f;
constexpr float halfHeight = 20.0f;
constexpr float gravityZ = -950.0f;
constexpr float terminalSpeed = 2500.0f;
// The mover's base and key 1 offset (the builder brush placed it; "mover key 1" and "move" set the key).
constexpr float moverBaseZ = 32.0f;
constexpr float moverRise = 128.0f;
constexpr float frameSeconds = 1.0f / 60.0f;

struct Fall {
    float z = 0.0f;
    bool landed = false;
};

// The decoration's height after `frames` ticks of falling straight down from rest onto a flat floor, in a
// zone with gravity (0, 0, gravityZ), no water and no acceleration: each tick one sub-step (ticks up to
// 0.1 s) that moves by the midpoint velocity (old + g·tick/2)·tick and ends at 2·mid − old, capped at the
// zone's terminal speed. The move sweeps the cylinder's box 2 units past the delta; the box meets the
// floor at the fraction gap / (|delta| + 2), which the trace pulls back by max(0.1 / length, 0.1) (a hit is
// kept while the result is below 1), and the move stops 2 units short of that point (not at all when it is
// 2 units or less away). A hit with an upward normal lands the decoration: it stays where the move left it.
Fall fall(int frames, float startZ = dropZ, float height = halfHeight, float floor = floorZ) {
    Fall state{startZ, false};
    float velocityZ = 0.0f;
    for (int frame = 0; frame < frames && !state.landed; ++frame) {
        const float mid = velocityZ + gravityZ * 0.5f * frameSeconds;
        const float delta = mid * frameSeconds;
        const double traceLength = std::fabs(delta) + 2.0;
        const double gap = static_cast<double>(state.z) - height - floor;
        const double hitTime = gap / traceLength - std::max(0.1 / traceLength, 0.1);
        if (hitTime < 1.0) {
            const double reach = traceLength * std::max(hitTime, 0.0);
            if (reach > 2.0)
                state.z -= static_cast<float>(reach - 2.0);
            state.landed = true;
            break;
        }
        state.z += delta;
        velocityZ = std::max(2.0f * mid - velocityZ, -terminalSpeed);
    }
    return state;
}

// The mover's height after `frames` ticks: the moving-brush step raises PhysAlpha by tick·PhysRate (1 a
// second) up to 1 and places the mover at OldPos + (KeyPos[1] + BasePos − OldPos)·f with the smooth glide
// f = 3t² − 2t³ (MoverGlideType 1).
float moverZ(int frames) {
    const float t = std::min(frames * frameSeconds, 1.0f);
    return moverBaseZ + moverRise * (3.0f * t * t - 2.0f * t * t * t);
}

// How far a walking pawn from rest goes in `frames` ticks on level ground with its acceleration along the
// ground: each tick its speed grows by AccelRate·tick up to GroundSpeed (the acceleration already points
// along the velocity, so friction takes nothing) and it moves by that speed for the tick.
constexpr float accelRate = 500.0f;
constexpr float groundSpeed = 320.0f;
float walked(int frames) {
    float distance = 0.0f;
    float speed = 0.0f;
    for (int frame = 0; frame < frames; ++frame) {
        speed = std::min(speed + accelRate * frameSeconds, groundSpeed);
        distance += speed * frameSeconds;
    }
    return distance;
}

using hv::test::DumpedActor;
using hv::test::firstOfClass;
using hv::test::readDump;

class WorldRunProgram : public ::testing::Test {
protected:
    // One editor run builds and saves the room; every "set" is checked by an expectation in its frame.
    void SetUp() override {
        struct Line {
            std::string command;
            std::string expectedStatus; // empty: not checked
        };
        const Line lines[] = {
            {"brushbuild CubeBuilder Breadth=512 Width=512 Height=256", ""},
            {"builder", ""},
            {"moveto 0 0 128", ""},
            {"csgsubtract", ""},
            {"camera 0 0 128", ""},
            // The player logs in here, clear of the floor and of the actors below.
            {"select PlayerStart0", ""},
            {"moveto -160 100 64", ""},
            {"add ZoneInfo", ""},
            {"moveto -160 -160 64", ""},
            {"set ZoneGravity (X=0,Y=0,Z=-950)", "set ZoneGravity"},
            {"set ZoneTerminalVelocity 2500", "set ZoneTerminalVelocity"},
            {"add Decoration", ""},
            {"moveto 160 0 160", ""},
            {"set Physics 2", "set Physics"},
            {"set bStatic False", "set bStatic"},
            {"set bNoDelete False", "set bNoDelete"},
            {"set CollisionRadius 16", "set CollisionRadius"},
            {"set CollisionHeight 20", "set CollisionHeight"},
            {"brushbuild CubeBuilder Breadth=64 Width=64 Height=16", ""},
            {"builder", ""},
            {"moveto 0 0 32", ""},
            {"addmover", ""},
            {"mover key 1", ""},
            {"move 0 0 128", ""},
            {"mover key 0", ""},
            {"set KeyNum 1", "set KeyNum"},
            {"set OldPos (X=0,Y=0,Z=32)", "set OldPos"},
            {"set BasePos (X=0,Y=0,Z=32)", "set BasePos"},
            {"set PhysRate 1", "set PhysRate"},
            {"set bInterpolating True", "set bInterpolating"},
            {"add Pawn", ""},
            {"moveto -200 160 40", ""},
            {"set Acceleration (X=500,Y=0,Z=0)", "set Acceleration"},
            {"add Projectile", ""},
            {"moveto -160 -100 128", ""},
            {"set Velocity (X=500,Y=0,Z=0)", "set Velocity"},
            {"rebuild", ""},
            {"saveas " + (dir.path() / "Room.hv").string(), "saved Room.hv"},
        };
        std::string args = "--new Room";
        int frame = 0;
        int expectations = 0;
        for (const Line& line : lines) {
            const std::string at = std::to_string(frame++);
            args += " --at '" + at + ":exec " + line.command + "'";
            if (!line.expectedStatus.empty()) {
                args += " --at '" + at + ":expect status " + line.expectedStatus + "'";
                ++expectations;
            }
        }
        args += " --frames " + std::to_string(frame) + " --width 640 --height 400";
        const ProgramOutcome built = runProgram(dir, onGameDataTree, args);
        ASSERT_EQ(built.status, 0) << built.out << built.err;
        ASSERT_THAT(built.out, HasSubstr("expectations: " + std::to_string(expectations) + " passed, 0 failed\n"))
            << built.out << built.err;
    }

    std::vector<DumpedActor> run(int frames) {
        const hv::test::WorldRunOutcome outcome =
            hv::test::runWorldRun(dir, "'" + (dir.path() / "Room.hv").string() + "' --frames " +
                                           std::to_string(frames) + " --dump");
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_THAT(outcome.err, Not(HasSubstr("Sanitizer"))) << outcome.err;
        EXPECT_THAT(outcome.out, Not(HasSubstr("travel to"))) << outcome.out;
        return readDump(outcome.out);
    }

    hv::test::TempDir dir;
};

TEST_F(WorldRunProgram, TheDecorationFallsAndRestsWhereTheLandingLeavesIt) {
    // Still falling after a quarter second; resting after two seconds, 2 units plus the trace's pull-back
    // above the floor.
    const Fall falling = fall(15);
    const Fall rested = fall(120);
    ASSERT_FALSE(falling.landed);
    ASSERT_TRUE(rested.landed);
    EXPECT_NEAR(falling.z, dropZ + 0.5f * gravityZ * 0.25f * 0.25f, 1e-3f);
    EXPECT_GT(rested.z, floorZ + halfHeight + 2.0f);
    EXPECT_LT(rested.z, floorZ + halfHeight + 4.0f);

    const std::vector<DumpedActor> early = run(15);
    const DumpedActor* decoration = firstOfClass(early, "Decoration");
    ASSERT_NE(decoration, nullptr) << ::testing::PrintToString(early.size());
    EXPECT_NEAR(decoration->z, falling.z, 5e-3f);
    EXPECT_EQ(decoration->physics, 2);

    const std::vector<DumpedActor> late = run(120);
    decoration = firstOfClass(late, "Decoration");
    ASSERT_NE(decoration, nullptr);
    EXPECT_NEAR(decoration->x, dropX, 1e-3f);
    EXPECT_NEAR(decoration->y, 0.0f, 1e-3f);
    EXPECT_NEAR(decoration->z, rested.z, 5e-3f);
    EXPECT_EQ(decoration->physics, 0);
    EXPECT_EQ(decoration->state, "None");
    // The GameInfo the load spawned logged the default player in at the PlayerStart.
    const DumpedActor* start = firstOfClass(late, "PlayerStart");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->z, 64.0f);
    const DumpedActor* player = firstOfClass(late, "RKHollisMale");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->x, start->x);
    EXPECT_EQ(player->y, start->y);
    const DumpedActor* game = firstOfClass(late, "HalvanGameInfo");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->physics, 0);
    EXPECT_EQ(late.front().cls, "LevelInfo");
}

TEST_F(WorldRunProgram, TheMoverGlidesToItsKey) {
    // A quarter of the way in time is 0.15625 of the way up on the smooth glide; after the move time the
    // mover sits at key 1.
    ASSERT_FLOAT_EQ(moverZ(15), moverBaseZ + moverRise * 0.15625f);
    const std::vector<DumpedActor> early = run(15);
    const DumpedActor* mover = firstOfClass(early, "Mover");
    ASSERT_NE(mover, nullptr);
    EXPECT_NEAR(mover->z, moverZ(15), 5e-3f);
    EXPECT_EQ(mover->physics, 9);

    const std::vector<DumpedActor> late = run(120);
    mover = firstOfClass(late, "Mover");
    ASSERT_NE(mover, nullptr);
    EXPECT_NEAR(mover->x, 0.0f, 1e-3f);
    EXPECT_NEAR(mover->y, 0.0f, 1e-3f);
    EXPECT_NEAR(mover->z, moverBaseZ + moverRise, 1e-3f);
}

// A Pawn as placed, given only an acceleration: it walks along the floor at the speeds its class gives.
TEST_F(WorldRunProgram, APlacedPawnGivenAnAccelerationWalks) {
    const std::vector<DumpedActor> actors = run(60);
    const DumpedActor* pawn = firstOfClass(actors, "Pawn");
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(pawn->physics, 1);
    EXPECT_NEAR(pawn->x, -200.0f + walked(60), 0.05f);
    EXPECT_NEAR(pawn->y, 160.0f, 1e-3f);
    // Standing on the floor: the bottom of its cylinder (39 high) a little above it.
    EXPECT_GT(pawn->z, floorZ + 39.0f);
    EXPECT_LT(pawn->z, floorZ + 39.0f + 4.0f);
}

// A Projectile as placed (MaxSpeed 2000) flying at 500 units a second keeps that speed.
TEST_F(WorldRunProgram, AProjectileBelowItsMaxSpeedKeepsItsSpeed) {
    const std::vector<DumpedActor> actors = run(30);
    const DumpedActor* projectile = firstOfClass(actors, "Projectile");
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->physics, 6);
    EXPECT_NEAR(projectile->x, -160.0f + 500.0f * 30 * frameSeconds, 0.01f);
    EXPECT_NEAR(projectile->y, -100.0f, 1e-3f);
    EXPECT_NEAR(projectile->z, 128.0f, 1e-3f);
}

// The demo map as the build made it: the crate dropped in room B falls through the Trigger, which raises
// the platform mover to its second key, and comes to rest on the floor about √(2·160/950) ≈ 0.58 s after
// it was let go.
TEST(DemoMapWorldRun, TheTriggerRaisesThePlatformAndTheCrateComesToRest) {
    hv::test::TempDir dir;
    auto run = [&](int frames) {
        const hv::test::WorldRunOutcome outcome =
            hv::test::runWorldRun(dir, "01_NYC_TELMARIsland --frames " + std::to_string(frames) + " --dump");
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_THAT(outcome.err, Not(HasSubstr("Sanitizer"))) << outcome.err;
        return readDump(outcome.out);
    };
    constexpr float crateZ = 176.0f; // its bottom 160 above room B's floor at 0
    constexpr float crateHeight = 16.0f;
    constexpr float platformZ = 8.0f;
    // The fall lands in its 35th tick, 0.583 s after the release.
    const Fall falling = fall(34, crateZ, crateHeight, 0.0f);
    const Fall rested = fall(35, crateZ, crateHeight, 0.0f);
    ASSERT_FALSE(falling.landed);
    ASSERT_TRUE(rested.landed);
    EXPECT_NEAR(35 * frameSeconds, std::sqrt(2.0f * 160.0f / 950.0f), frameSeconds);

    // Before the crate reaches the Trigger's top (88 above the floor, 0.39 s) the platform is still.
    const std::vector<DumpedActor> early = run(21);
    const DumpedActor* platform = firstOfClass(early, "Mover");
    ASSERT_NE(platform, nullptr);
    EXPECT_NEAR(platform->z, platformZ, 1e-3f);
    const DumpedActor* crate = firstOfClass(early, "Decoration");
    ASSERT_NE(crate, nullptr);
    EXPECT_NEAR(crate->z, fall(21, crateZ, crateHeight, 0.0f).z, 5e-3f);

    const std::vector<DumpedActor> stillFalling = run(34);
    crate = firstOfClass(stillFalling, "Decoration");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->physics, 2);
    EXPECT_NEAR(crate->z, falling.z, 5e-3f);

    // Two seconds on: the platform stands at its second key, 128 up, and the crate rests on the floor.
    const std::vector<DumpedActor> late = run(120);
    platform = firstOfClass(late, "Mover");
    ASSERT_NE(platform, nullptr);
    EXPECT_NEAR(platform->x, 896.0f, 1e-3f);
    EXPECT_NEAR(platform->y, -128.0f, 1e-3f);
    EXPECT_NEAR(platform->z, platformZ + moverRise, 1e-3f);
    crate = firstOfClass(late, "Decoration");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->physics, 0);
    EXPECT_NEAR(crate->z, rested.z, 5e-3f);
    EXPECT_GT(crate->z, crateHeight);
    EXPECT_LT(crate->z, crateHeight + 4.0f);
}

} // namespace
} // namespace hv::editor
