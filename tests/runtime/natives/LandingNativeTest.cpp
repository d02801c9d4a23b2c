// Native 722 in the box room [0, 1024] × [0, 512] × [0, 512]: drops onto the floor worked out by hand,
// water, the step's clamp, bounces, the thrower and its owners, and the ends of a prediction that never
// lands.
#include "ActorNativesWorld.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"

#include <bit>
#include <limits>

namespace hv {
namespace {

using namespace offsets::Actor;
using test::Bytecode;

struct Throw {
    Vector velocity;
    Vector start{512, 256, 100};
    bool collide = false;
    float maxTime = 5.0f;
    bool bounce = false;
    float stopSpeed = 60.0f;
    float step = 0.05f;
};

class LandingNative : public test::ActorNativesWorld {
protected:
    void SetUp() override {
        ActorNativesWorld::SetUp();
        set(levelInfo, offsets::ZoneInfo::ZoneGravity, Vector{0, 0, -1000});
        set(levelInfo, offsets::ZoneInfo::ZoneTerminalVelocity, 10000.0f);
        thrower = walker({900, 400, 400}, 5, 5);
    }

    // Runs 722 on the thrower for a box of half size 10; the seconds, with the resting point in `rest`.
    float predict(const Throw& t) {
        set(thrower, Acceleration, Vector{-1, -1, -1});
        const Bytecode parameters = var("Acceleration")
                                        .vectorConst(t.velocity.x, t.velocity.y, t.velocity.z)
                                        .vectorConst(t.start.x, t.start.y, t.start.z)
                                        .boolConst(t.collide)
                                        .vectorConst(10, 10, 10)
                                        .floatConst(t.maxTime)
                                        .floatConst(0.9f)
                                        .boolConst(t.bounce)
                                        .floatConst(t.stopSpeed)
                                        .floatConst(t.step)
                                        .end();
        const float seconds = std::bit_cast<float>(callWord(thrower, 722, parameters));
        rest = scriptValueAt<Vector>(*thrower, Acceleration);
        return seconds;
    }

    // Where the drop of the first test comes to rest: 2 units short of where the level trace stops the box
    // on its eighth step, from z 30 over that step's 20 units and the 2 added.
    float floorRestZ() {
        const auto hits = world->multiLineCheck({512, 256, 30}, {512, 256, 8}, {10, 10, 10}, nullptr, 132, 0);
        EXPECT_FALSE(hits.empty());
        return hits.empty() ? 0.0f : hits.front().location.z + 2.0f;
    }

    UObject* thrower = nullptr;
    Vector rest;
};

TEST_F(LandingNative, ADropLandsOnItsFirstFloorStep) {
    // Step k falls 2.5 k: after 7 steps the box is at z 30, and step 8 (20 units) meets the floor.
    const float floorZ = floorRestZ();
    EXPECT_GT(floorZ, 12.0f) << "above the box's resting height 10";
    EXPECT_LT(floorZ, 16.0f);
    EXPECT_FLOAT_EQ(predict({}), 0.4f);
    EXPECT_NEAR(rest.x, 512, 1e-3);
    EXPECT_NEAR(rest.y, 256, 1e-3);
    EXPECT_NEAR(rest.z, floorZ, 1e-3);
}

TEST_F(LandingNative, WaterGivesTheStartAfterOneClampedStep) {
    set<uint32_t>(levelInfo, offsets::ZoneInfo::bWaterZone, 1);
    const struct {
        float step;
        float seconds;
    } cases[] = {{0.05f, 0.05f}, {0.0f, 0.005f}, {3.0f, 1.0f}, {-1.0f, 0.005f}};
    for (const auto& c : cases) {
        Throw t;
        t.step = c.step;
        EXPECT_FLOAT_EQ(predict(t), c.seconds) << c.step;
        EXPECT_EQ(rest, (Vector{512, 256, 100})) << c.step;
    }
}

TEST_F(LandingNative, ASlowBounceRestsWhereAFastOneGoesOn) {
    Throw t;
    t.velocity = {300, 0, 0};
    t.start = {100, 256, 100};
    t.bounce = true;
    t.stopSpeed = 1000.0f; // slower than that at the floor: it rests on the first floor hit
    EXPECT_FLOAT_EQ(predict(t), 0.4f);
    EXPECT_GT(rest.z, 12.0f);
    EXPECT_LT(rest.z, 16.0f);
    const float firstFloorX = rest.x;
    EXPECT_NEAR(firstFloorX, 100 + 300 * 0.4f, 3);

    t.stopSpeed = 60.0f; // 500 units a second down: it bounces like off a wall
    const float seconds = predict(t);
    EXPECT_GT(seconds, 0.4f);
    EXPECT_GT(rest.x, firstFloorX + 10);
    EXPECT_LT(rest.z, 20);
}

TEST_F(LandingNative, TheThrowerAndItsOwnersAreNoObstacle) {
    UObject* block = walker({512, 256, 30}, 20, 10, {bCollideActors, bBlockActors});
    Throw t;
    t.collide = true;
    // Step 6 starts at z 62.5 and meets the block's top at 40 with the box's half height 10 below it.
    EXPECT_FLOAT_EQ(predict(t), 0.3f) << "onto the block";
    EXPECT_NEAR(rest.z, 52, 0.05);

    UObject* other = thrower;
    thrower = block;
    EXPECT_FLOAT_EQ(predict(t), 0.4f) << "the block throws: through itself to the floor";
    thrower = other;

    // The block owns the thrower, and the thrower the block: the owner walk ends and skips the block.
    set<UObject*>(thrower, Owner, block);
    set<UObject*>(block, Owner, thrower);
    EXPECT_FLOAT_EQ(predict(t), 0.4f);
    EXPECT_NEAR(rest.z, floorRestZ(), 1e-3);

    set<UObject*>(thrower, Owner, nullptr);
    set<UObject*>(block, Owner, nullptr);
    set<uint32_t>(block, bBlockActors, 0);
    EXPECT_FLOAT_EQ(predict(t), 0.4f) << "an actor that blocks nothing";
    t.collide = false;
    set<uint32_t>(block, bBlockActors, 1);
    EXPECT_FLOAT_EQ(predict(t), 0.4f) << "without collision only the level counts";
}

TEST_F(LandingNative, APredictionThatNeverLandsFails) {
    set(levelInfo, offsets::ZoneInfo::ZoneGravity, Vector{});
    const struct {
        float maxTime;
        Vector start;
        const char* why;
    } cases[] = {
        {5.0f, {512, 256, 100}, "no gravity: the time runs out"},
        {1e9f, {512, 256, 100}, "the step cap"},
        {std::numeric_limits<float>::quiet_NaN(), {512, 256, 100}, "a time that is not a number"},
        {5.0f, {-100, 256, 100}, "outside the level"},
    };
    for (const auto& c : cases) {
        Throw t;
        t.maxTime = c.maxTime;
        t.start = c.start;
        EXPECT_EQ(predict(t), 0.0f) << c.why;
        EXPECT_EQ(rest, c.start) << c.why;
    }
    set(levelInfo, offsets::ZoneInfo::ZoneGravity, Vector{0, 0, -1000});
    Throw fast;
    fast.velocity = {0, 0, -40000}; // 2000 units in the first step
    fast.start = {512, 256, 500};
    EXPECT_EQ(predict(fast), 0.0f);
    EXPECT_EQ(rest, fast.start);
}

} // namespace
} // namespace hv
