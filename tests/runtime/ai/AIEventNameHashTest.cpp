// The event manager's name hash, against a port of it in Python's standard library (the values below), and
// the upper-cased order of bucket texts.
#include "ai/AIEventNameHash.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace hv {
namespace {

TEST(AIEventNameHash, MatchesThePythonPort) {
    struct Row {
        const char* text;
        uint32_t hash;
    };
    // The table built MSB first, updated with right shifts, a zero byte after each upper-cased character.
    for (const Row& row : {Row{"abc", 0xC05C9C7Bu}, Row{"ABC", 0xC05C9C7Bu}, Row{"SeePlayer", 0xCB00430Eu},
                           Row{"Noise", 0xC24DD7DFu}, Row{"A", 0x5DBAD7F4u}, Row{"WeaponFire", 0x0172E419u},
                           Row{"zz_Top9", 0x5DC5C490u}, Row{"", 0u}})
        EXPECT_EQ(aiEventNameHash(row.text), row.hash) << row.text;
    EXPECT_EQ(aiEventNameHash("abc") & 0xFF, 123u);
}

TEST(AIEventNameHash, ComparesUpperCasedText) {
    EXPECT_EQ(compareUpperCase("abc", "ABC"), 0);
    EXPECT_LT(compareUpperCase("ab", "abc"), 0);
    EXPECT_GT(compareUpperCase("b", "ABC"), 0);
    // '_' (0x5F) sorts after the upper-case letters but before the lower-case ones.
    EXPECT_GT(compareUpperCase("a_", "az"), 0);
}

} // namespace
} // namespace hv
