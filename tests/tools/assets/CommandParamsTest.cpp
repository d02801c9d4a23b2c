// Reading asset command lines: command words, then KEY=value parameters with their quirks.

#include "assets/CommandParams.h"

#include <gtest/gtest.h>

namespace hv::compiler {
namespace {

// Pins down the two steps of reading a line. takeCommandWord moves a cursor past leading words,
// and the parse functions then search the remaining text for a key and write to a variable of the
// caller. The tables preset that variable to a value the parse would not give, so a key that is
// absent shows up as a variable left alone.
TEST(CommandParams, CommandWordsAreTakenInSequence) {
    std::string_view cursor = "  audio \t IMPORT   FILE=a.wav";
    EXPECT_TRUE(takeCommandWord(cursor, "AUDIO"));
    EXPECT_TRUE(takeCommandWord(cursor, "import"));
    // The blanks behind a taken word are consumed too, so the cursor stands directly on the first
    // parameter.
    EXPECT_EQ(cursor, "FILE=a.wav");
}

TEST(CommandParams, AWordEndsOnlyAtACharacterThatIsNoLetterOrDigit) {
    struct Case {
        std::string_view line;
        std::string_view word;
        bool taken;
        std::string_view after;
    };
    const Case cases[] = {
        {"AUDIOIMPORT FILE=a.wav", "AUDIO", false, "AUDIOIMPORT FILE=a.wav"},
        {"  AUDIO_IMPORT", "AUDIO", true, "_IMPORT"},
        {"  MESHMAP SCALE", "MESH", false, "MESHMAP SCALE"}, // the blanks stay skipped
        {"MESH2", "MESH", false, "MESH2"},
        {"MESH=x", "MESH", true, "=x"},
        {"MES", "MESH", false, "MES"},
        {"mesh", "MESH", true, ""},
    };
    // The cursor is compared after a refusal as well: a caller may try one word after another on
    // it, and a refused word must stay whole.
    for (const Case& c : cases) {
        std::string_view cursor = c.line;
        EXPECT_EQ(takeCommandWord(cursor, c.word), c.taken) << c.line;
        EXPECT_EQ(cursor, c.after) << c.line;
    }
    std::string_view cursor = "AUDIO_IMPORT";
    ASSERT_TRUE(takeCommandWord(cursor, "AUDIO"));
    // The underscore ended AUDIO but is not a blank, so it still stands before IMPORT and blocks
    // the next word.
    EXPECT_FALSE(takeCommandWord(cursor, "IMPORT"));
}

TEST(CommandParams, StringValues) {
    struct Case {
        std::string_view text;
        std::string_view key;
        bool found;
        std::string value;
    };
    // The key includes its equals sign and is found in either case. A bare value ends at a blank,
    // tab, comma or line break, while a quoted one keeps its blanks and runs to the closing quote
    // or the end of the text.
    const Case cases[] = {
        {R"(FILE="My Dir\a b.wav" NAME=x)", "FILE=", true, R"(My Dir\a b.wav)"},
        {"FILE=a.wav,NAME=b", "FILE=", true, "a.wav"},
        {"FILE=a.wav,NAME=b", "name=", true, "b"},
        {"FILENAME=x NAME=y", "NAME=", true, "x"}, // the first occurrence, inside a longer key
        {"FILE=a\tb", "FILE=", true, "a"},
        {"FILE=a\r\nb", "FILE=", true, "a"},
        {"NAME=", "NAME=", true, ""},
        {"NAME=\"", "NAME=", true, ""},
        {"NAME=\"open to the end", "NAME=", true, "open to the end"},
        {"NAME=x", "FILE=", false, "kept"},
        {"N=", "NAME=", false, "kept"},
    };
    for (const Case& c : cases) {
        // "kept" tells a missing key from an empty value: NAME= is found and overwrites it with
        // nothing.
        std::string out = "kept";
        EXPECT_EQ(parseStringParam(c.text, c.key, out), c.found) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(CommandParams, NumbersAreReadUpToTheFirstCharacterThatEndsThem) {
    int32_t i = 99;
    EXPECT_TRUE(parseIntParam("X=12abc", "X=", i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(parseIntParam("x= -7 Y=3", "X=", i));
    EXPECT_EQ(i, -7);
    // 4294967297 is 2^32 + 1, which leaves 1.
    EXPECT_TRUE(parseIntParam("X=4294967297", "X=", i)); // the low 32 bits
    EXPECT_EQ(i, 1);
    // A key without a number behind it still counts as found and writes 0.
    EXPECT_TRUE(parseIntParam("X=abc", "X=", i));
    EXPECT_EQ(i, 0);
    i = 99;
    EXPECT_FALSE(parseIntParam("Y=1", "X=", i));
    EXPECT_EQ(i, 99);

    float f = 9.0f;
    EXPECT_TRUE(parseFloatParam("SCALE=1.5e2 NAME=a", "scale=", f));
    EXPECT_EQ(f, 150.0f);
    EXPECT_TRUE(parseFloatParam("SCALE=x", "SCALE=", f));
    EXPECT_EQ(f, 0.0f);
    f = 9.0f;
    EXPECT_FALSE(parseFloatParam("", "SCALE=", f));
    EXPECT_EQ(f, 9.0f);
}

TEST(CommandParams, AByteOfZeroCountsOnlyWhenItsTextStartsWithADigit) {
    struct Case {
        std::string_view text;
        bool found;
        uint8_t value;
    };
    // Values wrap to eight bits: 257 gives 1 and -1 gives 255. A result of 0 needs a digit
    // directly after the key, so 256 is found, but a blank before the 0 is not.
    const Case cases[] = {
        {"B=0", true, 0}, {"B=256", true, 0}, {"B=257", true, 1},  {"B= 5", true, 5},  {"B= 0", false, 0},
        {"B=", false, 0}, {"B=x", false, 0},  {"B=-1", true, 255}, {"C=3", false, 77},
    };
    for (const Case& c : cases) {
        // Only the absent key of C=3 leaves 77; B=x also answers false, yet writes 0.
        uint8_t out = 77;
        EXPECT_EQ(parseByteParam(c.text, "B=", out), c.found) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(CommandParams, BoolValues) {
    struct Case {
        std::string_view text;
        bool found;
        bool value;
    };
    // Only on, true and 1 mean true, and the whole value has to match, so 10 is false.
    const Case cases[] = {
        {"M=On", true, true},   {"M=TRUE", true, true}, {"M=1", true, true},    {"M=\"true\"", true, true},
        {"M=yes", true, false}, {"M=0", true, false},   {"M=Off", true, false}, {"M=", true, false},
        {"M=10", true, false},  {"N=1", false, true},
    };
    for (const Case& c : cases) {
        // Starting from true proves that an unrecognised value really writes false.
        bool out = true;
        EXPECT_EQ(parseBoolParam(c.text, "M=", out), c.found) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

} // namespace
} // namespace hv::compiler
