/*
 * Checks the lookup tables, the noise ring and the rounding that the procedural textures build on.
 * The tables are read-only, while the noise ring changes with each draw and keeps its state
 * between calls until resetProceduralNoise. Exact values matter, because a difference of one in a
 * table changes the pixels computed from it.
 */
#include "vm/procedural/ProceduralTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv {
namespace {

TEST(ProceduralTables, SineTablesFollowTheRoundedSingleValues) {
    const ProceduralTables& t = proceduralTables();
    EXPECT_EQ(t.sine[0], 127);
    EXPECT_EQ(t.sine[1], 131);
    EXPECT_EQ(t.sine[32], 218);
    EXPECT_EQ(t.sine[64], 255);
    EXPECT_EQ(t.sine[128], 127);
    EXPECT_EQ(t.sine[192], 0);
    // At k = 64 the sum is 127.5 + 127.45 = 254.95 and rounds to 255; at k = 192 it is -0.05 and
    // rounds to 0. The bright table is capped, as 255 + 32 does not fit a byte.
    for (int k = 0; k < 256; ++k) {
        // 2 pi and 127.45 as floats, the sine in double, the sum rounded as a float.
        double angle = k / 256.0 * static_cast<double>(6.28318530718f);
        float wave = static_cast<float>(std::sin(angle) * 127.5 + static_cast<double>(127.45f));
        long expected = std::lrint(wave);
        EXPECT_EQ(t.sine[k], expected) << k;
        EXPECT_EQ(t.signedSine[k], expected - 128) << k;
        EXPECT_EQ(t.brightSine[k], std::min(expected + 32, 255L)) << k;
    }
}

// Index 768 belongs to flat water: four neighbours of 128, less twice 128, plus 512. It must give
// 128, or still water would drift. Below 768 the halves are rounded towards 128, so 766 to 769 all
// give it.
TEST(ProceduralTables, RippleHalvesAndClamps) {
    const auto& ripple = proceduralTables().ripple;
    const struct {
        int index;
        int value;
    } cases[] = {{0, 0}, {511, 0}, {512, 1}, {513, 1}, {514, 2}, {766, 128}, {767, 128},
                 {768, 128}, {769, 128}, {770, 129}, {1021, 254}, {1022, 255}, {1535, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(ripple[static_cast<size_t>(c.index)], c.value) << c.index;
}

TEST(ProceduralTables, NoiseRingStartsFromTheSeededSequence) {
    // Bytes 4i..4i+3 of the sequence s = s * 214013 + 2531011 from s = 1, bits 16-23 after each step.
    std::array<uint32_t, 64> expected{};
    uint32_t s = 1;
    for (int byte = 0; byte < 256; ++byte) {
        // Unsigned arithmetic wraps at 32 bits, which the sequence relies on.
        s = s * 214013u + 2531011u;
        expected[static_cast<size_t>(byte / 4)] |= ((s >> 16) & 0xFFu) << (8 * (byte % 4));
    }
    EXPECT_EQ(proceduralNoiseRing(), expected);
    EXPECT_EQ(expected[32], 0x7ED614BFu);

    // The first draw returns word 32 and XORs it into word 1; the second does the same with words
    // 33 and 2. The position counts bytes, so one draw moves it by 4. This needs a ring from which
    // nothing has been drawn since the start or the last reset.
    EXPECT_EQ(proceduralRandom(), 0x7ED614BFu);
    EXPECT_EQ(proceduralNoiseRing()[1], 0xAED66CE1u ^ 0x7ED614BFu);
    EXPECT_EQ(proceduralNoisePosition(), 4u);
    EXPECT_EQ(proceduralRandom(), expected[33]);
    EXPECT_EQ(proceduralNoiseRing()[2], expected[2] ^ expected[33]);

    // 64 draws bring the position round; the word each draw returns was changed by the draw 31 before.
    for (int i = 2; i < 64; ++i)
        proceduralRandom();
    EXPECT_EQ(proceduralNoisePosition(), 0u);

    resetProceduralNoise();
    EXPECT_EQ(proceduralNoiseRing(), expected);
    EXPECT_EQ(proceduralRandom(), 0x7ED614BFu);
}

// 2147483520 is the largest float below 2^31, so the next one up already leaves the int range. A
// plain cast would be undefined there.
TEST(ProceduralTables, NearestRoundsHalfToEvenAndGivesIntMinOutsideTheRange) {
    const struct {
        float in;
        int32_t out;
    } cases[] = {{2.5f, 2},
                 {3.5f, 4},
                 {-2.5f, -2},
                 {-0.6f, -1},
                 {2147483520.0f, 2147483520},
                 {2147483648.0f, std::numeric_limits<int32_t>::min()},
                 {-2147483648.0f, std::numeric_limits<int32_t>::min()},
                 {-3.0e9f, std::numeric_limits<int32_t>::min()},
                 {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::min()},
                 {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<int32_t>::min()}};
    for (const auto& c : cases)
        EXPECT_EQ(nearestInt(c.in), c.out) << c.in;
}

} // namespace
} // namespace hv
