/*
 * Checks the fire texture simulation: its set-up, the spark pass, the rise pass, the stamp pass
 * and the line and jitter helpers. A FireSetup is turned into a texture and then into a
 * ProceduralState, on which a test runs either a whole step or, through runSparks, the sparks
 * alone, so that drawn pixels are not cooled. Random bytes come from one noise ring shared by the
 * tests and not reset here. Expectations therefore hold for whatever the ring contains, or are
 * worked out from bytes peeked just before the call.
 */
#include "ProceduralFixture.h"

#include "package/resources/UFireTexture.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/FireSimulation.h"
#include "vm/procedural/Procedural.h"
#include "vm/procedural/ProceduralTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace hv {
namespace {

// The defaults give a 16 x 16 texture at full heat without sparks. A test names the fields it
// cares about, in declaration order, as designated initializers require.
struct FireSetup {
    uint32_t size = 16;
    uint8_t renderHeat = 255;
    bool rising = false;
    int32_t sparksLimit = 64;
    // Set apart from the list so that tests can store a count that disagrees with it.
    std::optional<int32_t> numSparks; // the number of stored sparks when not given
    std::vector<Spark> sparks;
};

// The properties have to be in place before initProceduralState reads them; fireState keeps that
// order.
UFireTexture* makeFire(const FireSetup& setup, std::string_view name = "Fire") {
    auto* fire = dynamic_cast<UFireTexture*>(test::makeTexture("Fire.FireTexture", name, setup.size, setup.size));
    fire->sparks = setup.sparks;
    test::setProperty(fire, offsets::FireTexture::RenderHeat, setup.renderHeat);
    test::setProperty(fire, offsets::FireTexture::bRising, uint32_t{setup.rising ? 1u : 0u});
    test::setProperty(fire, offsets::FireTexture::SparksLimit, setup.sparksLimit);
    test::setProperty(fire, offsets::FireTexture::NumSparks,
                      setup.numSparks.value_or(static_cast<int32_t>(setup.sparks.size())));
    return fire;
}

ProceduralState fireState(const FireSetup& setup) {
    ProceduralState state;
    initProceduralState(state, makeFire(setup));
    return state;
}

Spark spark(uint8_t type, uint8_t heat, uint8_t x, uint8_t y, uint8_t a = 0, uint8_t b = 0, uint8_t c = 0,
            uint8_t d = 0) {
    return Spark{type, heat, x, y, a, b, c, d};
}

// Does not wrap: x and y must lie inside the texture.
uint8_t pixelAt(const ProceduralState& state, int x, int y) {
    return state.pixels[static_cast<size_t>(y * state.width + x)];
}

// An entry is k / 4 + 1 - (255 - RenderHeat) / 16, cut to a whole number and not below 0, where k
// is the sum of four pixels.
TEST(FireSimulation, TheHeatTableAveragesAndCools) {
    // RenderHeat 255: a quarter of the sum plus one; 239 cools by one more.
    ProceduralState hot = fireState({.renderHeat = 255});
    EXPECT_EQ(hot.renderTable[0], 1);
    EXPECT_EQ(hot.renderTable[400], 101);
    // 1016 / 4 + 1 = 255, the highest value a pixel can hold.
    EXPECT_EQ(hot.renderTable[1016], 255);
    ProceduralState cool = fireState({.renderHeat = 239});
    EXPECT_EQ(cool.renderTable[400], 100);
    ProceduralState cold = fireState({.renderHeat = 0}); // k / 4 + 1 - 15.9375
    EXPECT_EQ(cold.renderTable[0], 0);
    // 59 / 4 + 1 - 15.9375 is -0.1875, just below zero, so the entry is held at 0.
    EXPECT_EQ(cold.renderTable[59], 0);
    EXPECT_EQ(cold.renderTable[100], 10);
    // 255.75 + 1 - 15.9375 = 240.8125, cut to 240.
    EXPECT_EQ(cold.renderTable[1023], 240);

    // On an even field of 100 the four pixels add up to 400 everywhere, edges included, so a step
    // must give renderTable[400] in each pixel.
    for (auto [heat, expected] : {std::pair{255, 101}, std::pair{239, 100}}) {
        ProceduralState state = fireState({.renderHeat = static_cast<uint8_t>(heat)});
        std::fill(state.pixels.begin(), state.pixels.end(), uint8_t{100});
        stepProcedural(state);
        EXPECT_TRUE(std::all_of(state.pixels.begin(), state.pixels.end(), [want = expected](uint8_t v) { return v == want; }))
            << heat;
    }
}

TEST(FireSimulation, TheRisePassReadsTheRowsBelow) {
    for (bool rising : {false, true}) {
        ProceduralState state = fireState({.renderHeat = 255, .rising = rising});
        state.pixels[static_cast<size_t>(5 * 16 + 7)] = 200; // one hot pixel at (7, 5)
        stepProcedural(state);
        // Row y reads three pixels of row y + r and one of row y + r + 1.
        int r = rising ? 1 : 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The sum is taken from the field as it was before the step: already cooled
                // neighbours must not feed into later pixels. A pixel that reads the hot one gets
                // 200 / 4 + 1 = 51, the others get 1. Without rising these are x 6 to 8 in row 5
                // and x 7 in row 4; with rising, one row higher.
                int sum = 0;
                if (y + r == 5 && x >= 6 && x <= 8)
                    sum += 200;
                if (y + r + 1 == 5 && x == 7)
                    sum += 200;
                EXPECT_EQ(pixelAt(state, x, y), sum / 4 + 1) << x << "," << y << " rising " << rising;
            }
        }
    }
}

// The limit is settled against the stored list first, then the count against the result. With five
// stored, a limit of 1 and a count of 9, the limit becomes 4 and the count 4. The list ends up
// exactly as long as the limit, so unused slots exist for later spawns.
TEST(FireSimulation, SparkLimitsAreSettledAtSetUp) {
    const Spark emitter = spark(1, 10, 0, 0);
    const struct {
        const char* what;
        int32_t limit;
        int32_t count;
        std::vector<Spark> stored;
        int32_t expectedLimit;
        int32_t expectedCount;
    } cases[] = {
        {"a limit above the stored list is kept", 2, 5, {}, 2, 2},
        {"... short of 8192, the count clamped to it", 100000, 3, {emitter}, 8192, 3},
        {"a negative count is none", 10, -4, {emitter}, 10, 0},
        {"a limit equal to the list stands", 3, 9, {emitter, emitter, emitter}, 3, 3},
        {"a lower limit is raised to 4", 2, 1, {emitter, emitter, emitter}, 4, 1},
        {"the count is cut to the list", 1, 9, {emitter, emitter, emitter, emitter, emitter}, 4, 4},
    };
    for (const auto& c : cases) {
        ProceduralState state = fireState({.sparksLimit = c.limit, .numSparks = c.count, .sparks = c.stored});
        EXPECT_EQ(state.sparksLimit, c.expectedLimit) << c.what;
        EXPECT_EQ(state.numSparks, c.expectedCount) << c.what;
        EXPECT_EQ(state.sparks.size(), static_cast<size_t>(c.expectedLimit)) << c.what;
    }
}

TEST(FireSimulation, ParticlesGiveWayFirstWhenTheListIsTooLong) {
    // Types 1, 40, 2, 33, 35, 3 with room for four: 35 and then 33 go, the last spark filling each hole.
    std::vector<Spark> stored = {spark(1, 0, 0, 0), spark(40, 0, 0, 0), spark(2, 0, 0, 0),
                                 spark(33, 0, 0, 0), spark(35, 0, 0, 0), spark(3, 0, 0, 0)};
    // The limit 1 is raised to 4, so two of the six must go. Taking out 35 at index 4 moves the 3
    // there; taking out 33 at index 3 moves the 3 down once more, which leaves 1, 40, 2, 3.
    ProceduralState state = fireState({.sparksLimit = 1, .sparks = stored});
    ASSERT_EQ(state.numSparks, 4);
    std::vector<int> types;
    for (const Spark& s : state.sparks)
        types.push_back(s.type);
    EXPECT_EQ(types, (std::vector<int>{1, 40, 2, 3}));

    // Emitters alone over the limit are cut at the end.
    std::vector<Spark> emitters(6, spark(2, 0, 0, 0));
    ProceduralState cut = fireState({.sparksLimit = 4, .sparks = emitters});
    EXPECT_EQ(cut.numSparks, 4);
    EXPECT_EQ(cut.sparks.size(), 4u);
}

// The emitter takes one of the four slots, which leaves three for particles.
TEST(FireSimulation, ATypeSixEmitterUnderLimitFourNeverHasMoreThanThreeParticles) {
    ProceduralState state = fireState({.sparksLimit = 4, .sparks = {spark(6, 200, 8, 8)}});
    ASSERT_EQ(state.sparksLimit, 4);
    int most = 0;
    // Spawning depends on random bytes, hence the many passes; the bounds are checked after each
    // one.
    for (int step = 0; step < 400; ++step) {
        runSparks(state);
        ASSERT_LE(state.numSparks, 4);
        EXPECT_EQ(state.sparks[0].type, 6);
        for (int32_t i = 1; i < state.numSparks; ++i)
            EXPECT_EQ(state.sparks[static_cast<size_t>(i)].type, 34);
        most = std::max(most, state.numSparks - 1);
    }
    // Equality shows that the free slots really were filled, not merely that the limit held.
    EXPECT_EQ(most, 3);
}

TEST(FireSimulation, ADyingSparkIsReplacedByTheLastWhichWaitsAStep) {
    // The type 32 spark dies at once (heat below 5); the type 2 emitter moves into its slot and does not
    // draw until the next pass.
    ProceduralState state = fireState({.sparks = {spark(32, 3, 1, 1), spark(31, 0, 0, 0), spark(2, 50, 5, 5, 0, 0, 0, 1)}});
    uint32_t before = proceduralNoisePosition();
    // Slot 0 dies and the emitter from slot 2 moves in; the count is now 2, and the pass goes on
    // with the type 31 spark in slot 1, which does nothing.
    runSparks(state);
    EXPECT_EQ(proceduralNoisePosition(), before); // nothing drew a random byte
    ASSERT_EQ(state.numSparks, 2);
    EXPECT_EQ(state.sparks[0].type, 2);
    EXPECT_EQ(state.sparks[0].heat, 50);
    EXPECT_EQ(pixelAt(state, 5, 5), 0);
    runSparks(state);
    EXPECT_EQ(pixelAt(state, 5, 5), 50);
    // The pixel took the heat 50 before the spark's own heat moved on to 51.
    EXPECT_EQ(state.sparks[0].heat, 51);
}

TEST(FireSimulation, ASpawnKeepsTheBytesTheTableDoesNotName) {
    // Type 6 names heat, x, y, A, B and C of its particle; D stays what the slot held.
    ProceduralState state =
        fireState({.sparksLimit = 2, .numSparks = 1, .sparks = {spark(6, 200, 3, 4), spark(31, 9, 9, 9, 9, 9, 9, 0x5A)}});
    ASSERT_EQ(state.numSparks, 1);
    // Stops right after the pass that spawned, so the particle has acted once. The 100 passes
    // allow for the chance in spawning.
    for (int step = 0; step < 100 && state.numSparks == 1; ++step)
        runSparks(state);
    ASSERT_EQ(state.numSparks, 2);
    const Spark& made = state.sparks[1];
    EXPECT_EQ(made.type, 34);
    EXPECT_EQ(made.heat, 200);
    EXPECT_EQ(made.c, 49); // 50, less the step it acted in the same pass
    EXPECT_EQ(made.d, 0x5A);
}

// Depends on the order within a step: sparks draw, the rise pass cools, then the stamp pass
// writes.
TEST(FireSimulation, TheStampPassRunsWhileTypeTwentyTwoSparksExist) {
    ProceduralState state = fireState({.sparks = {spark(22, 0, 3, 3, 99, 20)}});
    stepProcedural(state);
    // The spark drew B = 20, the rise pass cooled it away, the stamp wrote A = 99 over the dark pixel.
    EXPECT_EQ(pixelAt(state, 3, 3), 99);
    EXPECT_EQ(state.stampPass, 1);

    ProceduralState none = fireState({.sparks = {spark(2, 0, 3, 3)}});
    stepProcedural(none);
    // Whether the pass runs is kept in stampPass. Once it has dropped to 0, changing a spark's
    // type does not bring it back.
    EXPECT_EQ(none.stampPass, 0);
    none.sparks[0].type = 22; // too late: the pass ended for good
    none.sparks[0].a = 99;
    stepProcedural(none);
    EXPECT_NE(pixelAt(none, 3, 3), 99);
}

// An unchanged noise position matters as much as unchanged bytes: an extra draw would shift the
// random bytes of the sparks that follow.
TEST(FireSimulation, TypesWithoutABehaviourDoNothingAndStay) {
    for (uint8_t type : {uint8_t{31}, uint8_t{44}, uint8_t{200}}) {
        ProceduralState state = fireState({.sparks = {spark(type, 90, 4, 4, 1, 2, 3, 4)}});
        uint32_t before = proceduralNoisePosition();
        for (int i = 0; i < 3; ++i)
            stepProcedural(state);
        EXPECT_EQ(proceduralNoisePosition(), before);
        ASSERT_EQ(state.numSparks, 1);
        const Spark& s = state.sparks[0];
        EXPECT_EQ((std::vector<int>{s.type, s.heat, s.x, s.y, s.a, s.b, s.c, s.d}),
                  (std::vector<int>{type, 90, 4, 4, 1, 2, 3, 4}));
        // Only the rise pass ran: 0, then 0 / 4 + 1, 4 / 4 + 1, 8 / 4 + 1 everywhere.
        EXPECT_TRUE(std::all_of(state.pixels.begin(), state.pixels.end(), [](uint8_t v) { return v == 3; }));
    }
}

// The offset is y * width + x, wrapped over the whole field: 3 * 16 + 20 = 68 is (4, 4), and 15 *
// 16 + 20 = 260 wraps to 4, which is (4, 0).
TEST(FireSimulation, DrawingWrapsOverTheWholeField) {
    // x = 20 on a 16-wide texture lands four pixels into the next row.
    ProceduralState state = fireState({.sparks = {spark(2, 77, 20, 3)}});
    runSparks(state);
    EXPECT_EQ(pixelAt(state, 4, 4), 77);
    ProceduralState bottom = fireState({.sparks = {spark(2, 77, 20, 15)}});
    runSparks(bottom);
    EXPECT_EQ(pixelAt(bottom, 4, 0), 77);
}

// The random bytes the next n draws give, without drawing them.
std::vector<int> peekRandomBytes(int n) {
    auto ring = proceduralNoiseRing();
    // The position counts bytes, and a draw moves it by one four-byte word.
    uint32_t word = proceduralNoisePosition() / 4;
    std::vector<int> bytes;
    for (int i = 0; i < n; ++i) {
        // A draw returns the word 32 ahead and mixes it into the next word, which becomes the
        // current one. The mixing has to be replayed for long peeks: a changed word is first read
        // again by the 34th draw.
        uint32_t result = ring[(word + 32) % 64];
        ring[(word + 1) % 64] ^= result;
        word = (word + 1) % 64;
        bytes.push_back(static_cast<int>(result & 0xFF));
    }
    return bytes;
}

TEST(FireSimulation, ASparkLineWithoutExtentDrawsNothing) {
    ProceduralState state = fireState({});
    uint32_t before = proceduralNoisePosition();
    // Even an empty line takes its one random byte, so the ring moves by a word; the position
    // wraps at 256, the ring's 64 words of four bytes.
    drawSparkLine(state, 5, 5, 0, 0, 200, 200);
    EXPECT_TRUE(std::all_of(state.pixels.begin(), state.pixels.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(proceduralNoisePosition(), (before + 4) % 256); // one byte for n = 1
}

TEST(FireSimulation, ASparkLineRunsAlongItsMajorAxis) {
    // Codes (10, 0): ten pixels to the right, the row wandering by the random bytes and pulled back.
    ProceduralState state = fireState({.size = 32});
    // Peeked before the line is drawn, as drawing moves the ring. Eleven bytes are used for ten
    // pixels: the last one counts in the mean but moves no pixel.
    std::vector<int> q = peekRandomBytes(11);
    int sum = 0;
    for (int v : q)
        sum += v;
    int m = -sum / 11; // truncates towards zero
    std::set<std::pair<int, int>> expected;
    // Rows are in 64ths. Each pixel adds its random byte and the negative mean m, so the line
    // wanders but stays near row 20.
    int yf = 20 * 64;
    for (int i = 0; i < 10; ++i) {
        yf += m + q[static_cast<size_t>(i)];
        expected.insert({3 + i, (yf >> 6) & 31});
    }
    drawSparkLine(state, 3, 20, 10, 0, 200, 200);
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (pixelAt(state, x, y)) {
                lit.insert({x, y});
                // Both end heats are 200, so the heat does not change along the line.
                EXPECT_EQ(pixelAt(state, x, y), 200);
            }
        }
    }
    EXPECT_EQ(lit, expected);
    // The ten steps leave the row off by at most about ten elevenths of one byte plus the rounding
    // of m, roughly 241 / 64, which is under four rows up or down before flooring.
    EXPECT_LE(std::abs((yf >> 6) - 20), 4);
}

TEST(FireSimulation, ASparkLineFadesAndRunsBackwardsForOddCodes) {
    // Codes (5, 0): cx odd, so it is drawn from the far end (x0 - 5) with codes (4, 1) and the heats
    // swapped; n = 5, the heat moving by (200 - 40) * 2^23 / 5 per pixel from 40.
    ProceduralState state = fireState({.size = 32});
    std::vector<int> q = peekRandomBytes(5);
    int sum = 0;
    for (int v : q)
        sum += v;
    // The swapped row code 1 is odd and counts as minus one row, hence the -64 spread over the
    // five steps.
    int m = (-1 * 64 - sum) / 5;
    int yf = 10 * 64;
    // Heat has 23 fraction bits, so 255 still fits a signed 32-bit value. The step is exactly 32
    // and is added before drawing: the pixels at x 15 to 18 get 72, 104, 136 and 168.
    int heat = 40 << 23;
    int step = (160 << 23) / 5;
    std::vector<std::tuple<int, int, int>> expected;
    for (int i = 0; i < 4; ++i) {
        heat += step;
        yf += m + q[static_cast<size_t>(i)];
        expected.emplace_back(15 + i, (yf >> 6) & 31, heat >> 23);
    }
    drawSparkLine(state, 20, 10, 5, 0, 200, 40);
    for (auto [x, y, h] : expected)
        EXPECT_EQ(pixelAt(state, x, y), h) << x << "," << y;
    // Four lit pixels and no more: the fifth step, which would reach 200, is not drawn.
    EXPECT_EQ(std::count_if(state.pixels.begin(), state.pixels.end(), [](uint8_t v) { return v != 0; }), 4);
}

// Bit zero of the size is given up for the sign, so 7 and -7 both keep the size 6 and become 6 and
// 7. Zero gets the code 1, not 0.
TEST(FireSimulation, LineCodesCarryTheSignInBitZero) {
    EXPECT_EQ(sparkLineCode(10), 10);
    EXPECT_EQ(sparkLineCode(7), 6);
    EXPECT_EQ(sparkLineCode(0), 1);
    EXPECT_EQ(sparkLineCode(-10), 11);
    EXPECT_EQ(sparkLineCode(-7), 7);
}

TEST(FireSimulation, JitterMovesByTheDriftsChance) {
    ProceduralState state = fireState({});
    Spark s = spark(38, 0, 5, 5);
    std::vector<int> q = peekRandomBytes(2);
    // The x axis draws first, then y. A drift of 127 moves the spark unless the byte's low seven
    // bits are 127, so it stays once in 128 values; the drift's sign gives the direction.
    jitterSpark(state, s, 127, -127);
    EXPECT_EQ(s.x, (q[0] & 0x7F) < 127 ? 6 : 5);
    EXPECT_EQ(s.y, (q[1] & 0x7F) < 127 ? 4 : 5);
    Spark still = spark(38, 0, 0, 0);
    jitterSpark(state, still, 0, 0);
    EXPECT_EQ(still.x, 0);
    EXPECT_EQ(still.y, 0);
    Spark edge = spark(38, 0, 0, 0);
    // Repeated because a single call may leave the spark where it is.
    for (int i = 0; i < 200 && edge.x == 0; ++i)
        jitterSpark(state, edge, -127, 0);
    EXPECT_EQ(edge.x, 15); // wrapped leftwards
}

} // namespace
} // namespace hv
