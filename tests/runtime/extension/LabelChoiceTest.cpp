/*
 * Checks how chooseLabel picks an index below a count, either by stepping through a LabelCycle or
 * by drawing from a std::mt19937, and how the shared label generator returns to its seed. Expected
 * random picks come from a second engine with the same seed stepped in parallel, so one draw too
 * many or too few shows as a mismatch. The shared generator keeps its state between calls, so its
 * tests reset it themselves.
 */
#include "extension/LabelChoice.h"
#include "vm/startup/RuntimeReset.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv::extension {
namespace {

std::vector<uint32_t> choices(LabelCycle& cycle, uint32_t count, int calls, std::mt19937& generator) {
    std::vector<uint32_t> picked;
    for (int i = 0; i < calls; ++i)
        picked.push_back(chooseLabel(cycle, count, generator));
    return picked;
}

TEST(LabelChoice, CyclesOnceOrAroundOrThenAtRandom) {
    std::mt19937 generator(12345u);
    LabelCycle once{.cycleEvents = true, .cycleOnce = true};
    // Picks past the end repeat the last label, 3 - 1 = 2, although the stored index is back at 0.
    EXPECT_EQ(choices(once, 3, 5, generator), (std::vector<uint32_t>{0, 1, 2, 2, 2}));
    EXPECT_TRUE(once.labelsCycled);
    EXPECT_EQ(once.cycleIndex, 0);

    LabelCycle around{.cycleEvents = true};
    EXPECT_EQ(choices(around, 3, 6, generator), (std::vector<uint32_t>{0, 1, 2, 0, 1, 2}));

    // Cycling draws nothing; the random choices after it are the generator's first outputs.
    LabelCycle random{.cycleEvents = true, .cycleRandom = true};
    std::mt19937 expected(12345u);
    const std::vector<uint32_t> picked = choices(random, 3, 6, generator);
    EXPECT_EQ(picked[0], 0u);
    EXPECT_EQ(picked[1], 1u);
    EXPECT_EQ(picked[2], 2u);
    for (size_t i = 3; i < picked.size(); ++i)
        EXPECT_EQ(picked[i], expected() % 3) << i;
}

TEST(LabelChoice, WithoutCyclingEveryChoiceIsADrawAndNothingChanges) {
    std::mt19937 generator(12345u);
    std::mt19937 expected(12345u);
    // Index 7 lies past the count of 2, so wrapping or stepping it would show.
    LabelCycle cycle{.cycleIndex = 7};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(chooseLabel(cycle, 2, generator), expected() % 2) << i;
    EXPECT_EQ(cycle.cycleIndex, 7);
    EXPECT_FALSE(cycle.labelsCycled);
}

TEST(LabelChoice, ANegativeIndexCountsAsZeroAndTheLargestDoesNotOverflow) {
    std::mt19937 generator(12345u);
    LabelCycle negative{.cycleEvents = true, .cycleIndex = -5};
    EXPECT_EQ(chooseLabel(negative, 3, generator), 0u);
    EXPECT_EQ(negative.cycleIndex, 1);
    LabelCycle largest{.cycleEvents = true, .cycleIndex = INT32_MAX};
    // INT32_MAX is 2147483647, which leaves 1 modulo 3; one more would overflow a signed int, and
    // the index ends at 0 instead.
    EXPECT_EQ(chooseLabel(largest, 3, generator), static_cast<uint32_t>(INT32_MAX % 3));
    EXPECT_TRUE(largest.labelsCycled);
    EXPECT_EQ(largest.cycleIndex, 0);
}

TEST(LabelChoice, TheSharedGeneratorStartsAtSeed12345AgainAfterAReset) {
    resetLabelGenerator();
    std::mt19937 expected(12345u);
    EXPECT_EQ(labelGenerator()(), expected());
    EXPECT_EQ(labelGenerator()(), expected());
    resetLabelGenerator();
    EXPECT_EQ(labelGenerator()(), std::mt19937(12345u)());
}

TEST(LabelChoice, TheObjectSystemResetReseedsTheSharedGenerator) {
    // Two draws move the generator off its start, so that the match below proves a reseed.
    labelGenerator()();
    labelGenerator()();
    resetObjectSystem();
    EXPECT_EQ(labelGenerator()(), std::mt19937(12345u)());
}

} // namespace
} // namespace hv::extension
