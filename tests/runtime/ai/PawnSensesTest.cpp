// The senses of pawns: the sight test's distance rules and its draws (against a port of the 32-bit
// Mersenne Twister in Python's standard library, seeded 777), light level, visibility and audibility.
#include "runtime/world/SpawnWorld.h"

#include "ai/PawnSenses.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv {
namespace {

using namespace offsets;

class PawnSenses : public test::SpawnWorld {
protected:
    void SetUp() override {
        SpawnWorld::SetUp();
        resetPawnSightRandom();
    }
    UObject* pawnAt(Vector at) {
        UObject* pawn = spawn(test::scriptClass("Engine.Pawn"), at);
        set<uint32_t>(pawn, Actor::bIsPawn, 1);
        set<uint8_t>(pawn, Pawn::Visibility, 128);
        return pawn;
    }
    UObject* thingAt(Vector at) { return spawn(test::scriptClass("Engine.Actor"), at); }
};

TEST_F(PawnSenses, AFarPawnTargetDrawsAndANonPawnTargetDoesNot) {
    UObject* viewer = pawnAt({0, 0, 0});
    UObject* target = pawnAt({2000, 0, 0});
    UObject* thing = thingAt({0, 2000, 0});
    // Open space: without a level every line is clear.
    world->level = nullptr;
    // No draw for a target that is no pawn: the sequence below starts at the first output.
    EXPECT_TRUE(pawnCanSee(viewer, thing, false, false));
    std::vector<bool> seen;
    for (int i = 0; i < 12; ++i)
        seen.push_back(pawnCanSee(viewer, target, false, false));
    // Draws 0.1527 0.6464 0.3024 0.2007 0.0620 0.6363 0.4599 0.2481 0.8353 0.5635 0.9270 0.6117: below 0.5
    // fails.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false, false, true, false, false, true, true, true, true}));
    // A player does not draw.
    set<uint32_t>(viewer, Pawn::bIsPlayer, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pawnCanSee(viewer, target, false, false));
}

TEST_F(PawnSenses, SkillDividesTheHeightOnlyAboveOne) {
    struct Row {
        float skill;
        bool divided;
    };
    for (const Row row : {Row{-1.0f, false}, Row{0.0f, false}, Row{1.0f, true}, Row{3.0f, true}}) {
        UObject* viewer = pawnAt({0, 0, 0});
        UObject* thing = thingAt({300, 0, 900});
        set<float>(viewer, Pawn::SightRadius, 1000.0f);
        set<float>(viewer, Pawn::PeripheralVision, -1.0f);
        set<float>(viewer, Pawn::Skill, row.skill);
        pawnCanSee(viewer, thing, true, false);
        // Stimulus 0.2 + 0.8 × (0.3162 + 1) = 1.2530; (900000 + Δz²) / 1.2530² is within 1000² only with Δz
        // divided, and passing that test sets the stimulus to 1.
        if (row.divided)
            EXPECT_EQ(get<float>(viewer, Pawn::Stimulus), 1.0f) << row.skill;
        else
            EXPECT_NEAR(get<float>(viewer, Pawn::Stimulus), 1.2530f, 1e-4f) << row.skill;
        EXPECT_EQ(get<uint32_t>(viewer, Pawn::bLOSflag), 1u);
    }
}

TEST_F(PawnSenses, AudibilityCountsHeightTwice) {
    UObject* listener = pawnAt({0, 0, 0});
    UObject* above = thingAt({0, 0, 401});
    set<uint32_t>(above, Actor::bDetectable, 1);
    EXPECT_EQ(audibilityScore(listener, above, 1.0f, 800.0f), 0.0f);
    EXPECT_EQ(audibilityScore(listener, above, 1.0f, 0.0f), 0.0f); // 0 means 800
    UObject* side = thingAt({400, 0, 0});
    set<uint32_t>(side, Actor::bDetectable, 1);
    EXPECT_FLOAT_EQ(audibilityScore(listener, side, 1.0f, -1.0f), 0.5f);
    set<float>(listener, Pawn::HearingThreshold, 0.25f);
    EXPECT_FLOAT_EQ(audibilityScore(listener, side, 1.0f, 800.0f), 0.25f);
    set<uint32_t>(side, Actor::bDetectable, 0);
    EXPECT_EQ(audibilityScore(listener, side, 1.0f, 800.0f), 0.0f);
}

TEST_F(PawnSenses, AnUnlitActorIsFullyLit) {
    UObject* thing = thingAt({0, 0, 0});
    EXPECT_EQ(lightLevelAt(thing, {0, 0, 0}), 0.0f);
    set<uint32_t>(thing, Actor::bUnlit, 1);
    EXPECT_EQ(lightLevelAt(thing, {0, 0, 0}), 1.0f);
}

TEST_F(PawnSenses, ALightAddsByItsDistance) {
    UObject* thing = thingAt({0, 0, 0});
    UObject* light = thingAt({100, 0, 0});
    set<uint8_t>(light, Actor::LightType, 1);
    set<uint8_t>(light, Actor::LightBrightness, 255);
    set<uint8_t>(light, Actor::LightSaturation, 255);
    set<uint8_t>(light, Actor::LightRadius, 7); // 200 units
    // (382.5 / 382.5) × (255 / 255) × (1 − 100 / 200), halved.
    EXPECT_FLOAT_EQ(lightLevelAt(thing, {0, 0, 0}), 0.25f);
}

TEST_F(PawnSenses, ATargetBelowTheMinimumAngularSizeScoresNothing) {
    UObject* viewer = pawnAt({0, 0, 0});
    UObject* target = thingAt({1000, 0, 0});
    set<uint32_t>(target, Actor::bDetectable, 1);
    set<float>(target, Actor::CollisionRadius, 10.0f);
    set<float>(target, Actor::CollisionHeight, 10.0f);
    // size = 200 / 1000² = 0.0002; strength × size × 64 = 0.0128 without the other tests.
    EXPECT_NEAR(visibilityScore(viewer, target, false, false, false, false, 1.0f), 0.0128f, 1e-6f);
    set<float>(viewer, Pawn::MinAngularSize, 0.0002f);
    EXPECT_EQ(visibilityScore(viewer, target, false, false, false, false, 1000.0f), 0.0f);
}

} // namespace
} // namespace hv
