/*
 * Checks how text turns into entries of the name table and back: case-insensitive lookup, the
 * spelling kept, and the bounds of the index. The table is shared by the whole process, so the
 * tests compare its size with a value taken just before and use words of their own.
 */
#include "core/Name.h"
#include "core/AsciiCase.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

TEST(Name, EmptyTextIsNoneAndAddsNothing) {
    size_t before = Name::tableSize();
    EXPECT_TRUE(Name("").isNone());
    EXPECT_TRUE(Name::find("").isNone());
    EXPECT_TRUE(Name(std::string()).isNone());
    EXPECT_EQ(Name::tableSize(), before);
}

TEST(Name, NoneInAnyCaseIsIndexZeroWithItsOwnSpelling) {
    for (const char* text : {"None", "NONE", "none", "nOnE"}) {
        Name n(text);
        EXPECT_EQ(n.index(), 0u) << text;
        EXPECT_EQ(n.str(), "None");
    }
}

TEST(Name, FirstSpellingWins) {
    Name mixed("PlayerPawnFirst");
    Name upper("PLAYERPAWNFIRST");
    EXPECT_EQ(mixed, upper);
    EXPECT_EQ(upper.str(), "PlayerPawnFirst");

    // The stored spelling depends on which form comes first, so no earlier code in the process may
    // intern these words.
    Name capsFirst("CAPSWORD");
    EXPECT_EQ(Name("CapsWord").str(), "CAPSWORD");
    EXPECT_EQ(Name("capsword"), capsFirst);
}

TEST(Name, HighBytesAreNotFolded) {
    // U+00C9 and U+00E9 in UTF-8: differ only in bytes above 0x7F.
    Name upper("caf\xC3\x89");
    // 0x89 and 0xA9 differ by 0x20, just as ASCII letter cases do, so folding by that bit alone
    // would make these names equal.
    Name lower("caf\xC3\xA9");
    EXPECT_NE(upper, lower);
    // Latin-1 bytes that a locale-aware tolower would fold.
    EXPECT_NE(Name("\xC0x"), Name("\xE0x"));
    EXPECT_FALSE(equalsIgnoreCase("\xC0", "\xE0"));
}

TEST(Name, FindDoesNotIntern) {
    size_t before = Name::tableSize();
    EXPECT_TRUE(Name::find("NeverSeenBeforeXyz").isNone());
    EXPECT_EQ(Name::tableSize(), before);
    // Growth by exactly one holds only if nothing has interned this word before.
    Name made("NeverSeenBeforeXyz");
    EXPECT_EQ(Name::tableSize(), before + 1);
    EXPECT_EQ(Name::find("neverseenbeforexyz"), made);
}

TEST(Name, FromIndexBounds) {
    Name n("SomeEntry");
    EXPECT_EQ(Name::fromIndex(n.index()), n);
    EXPECT_TRUE(Name::fromIndex(0).isNone());
    // The table size is the first index past the end.
    EXPECT_TRUE(Name::fromIndex(static_cast<uint32_t>(Name::tableSize())).isNone());
    EXPECT_TRUE(Name::fromIndex(0xFFFFFFFFu).isNone());
}

TEST(Name, OrderIsInterningOrder) {
    Name zeta("ZetaOrder");
    Name alpha("AlphaOrder");
    // Z comes before A here because the comparison follows the index, not the text.
    EXPECT_TRUE(zeta < alpha);
    EXPECT_FALSE(alpha < zeta);
    EXPECT_EQ(zeta.hash(), zeta.index());
}

TEST(Name, EqualsIgnoreCase) {
    // The last two pairs, [ with { and @ with `, also lie 0x20 apart but just outside the letters,
    // so they catch a fold whose range is one too wide.
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Actor", "ACTOR", true}, {"", "", true},    {"Actor", "Actors", false},
        {"a[", "A{", false},      {"@", "`", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

} // namespace
} // namespace hv
