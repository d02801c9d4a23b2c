#include "extension/gc/TextLayout.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/GCFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace hv::extension {
namespace {

using namespace std::string_literals;

// Plain glyphs are 6 wide and 10 high, bold ones 8 by 12.
class TextLayout : public ::testing::Test {
protected:
    TextStyle style(bool parse = true) const {
        TextStyle s;
        s.normalFont = fixture.font;
        s.boldFont = fixture.boldFont;
        s.parseMetachars = parse ? 1 : 0;
        s.vSpacing = 1.0f;
        s.colour = {9, 9, 9, 9};
        return s;
    }
    test::GCFixture fixture;
};

TEST_F(TextLayout, FirstLinesBreakAndReadMetacharactersAsTheRulesSay) {
    struct Case {
        std::string text;
        float wrap;
        bool parse;
        size_t end, next;
        float width;
        uint8_t bold, colourOverride, endedWithNewline;
        Color colour;
    };
    const Color none{};
    const Case cases[] = {
        {"abc def", 40, true, 3, 4, 18, 0, 0, 0, none},    // the break leaves the space out
        {"abcdef", 5, true, 1, 1, 6, 0, 0, 0, none},       // the first character always stays
        {"abc", 18, true, 3, 3, 18, 0, 0, 0, none},        // exactly as wide as the limit
        {"abc   def", 30, true, 3, 6, 18, 0, 0, 0, none},  // overflowing spaces are skipped
        {"abc   ", 30, true, 3, 6, 18, 0, 0, 0, none},     // the text ends in them
        {"  ab", 0, true, 4, 4, 24, 0, 0, 0, none},        // leading spaces count
        {"a\nb", 0, true, 1, 2, 6, 0, 0, 1, none},
        {"ab\0c"s, 0, true, 2, 3, 12, 0, 0, 0, none},      // byte 0 ends a line, not as a newline
        {"|cFx", 0, true, 4, 4, 6, 0, 1, 0, {240, 0, 0, 255}},
        {"|cZ", 0, true, 3, 3, 6, 0, 1, 0, {0, 0, 0, 255}},
        {"|c00ff0", 0, true, 0, 7, 0, 0, 1, 0, {0, 255, 0, 255}}, // metacharacters alone draw nothing
        {"||", 0, true, 2, 2, 6, 0, 0, 0, none},
        {"|x", 0, true, 2, 2, 6, 0, 0, 0, none},
        {"|P3x", 0, true, 4, 4, 6, 0, 1, 0, {0, 255, 0, 255}},
        {"|p9", 0, true, 3, 3, 6, 0, 0, 0, none},
        {"|b", 0, false, 2, 2, 12, 0, 0, 0, none},
        {"a|", 0, true, 1, 2, 6, 0, 0, 0, none},
        {"a|!", 0, true, 1, 3, 6, 0, 0, 0, none},
        {"a|p", 0, true, 1, 3, 6, 0, 0, 0, none},
        {"|!x", 0, true, 3, 3, 6, 0, 0, 0, none},
        {"|p2|!cx", 0, true, 7, 7, 6, 0, 0, 0, {9, 9, 9, 9}},
        {"a|Bbc|!Bd", 0, true, 9, 9, 6 + 8 + 8 + 6, 0, 0, 0, none}, // bold inside a word, then off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLine line = layoutTextLine(style(c.parse), c.text, 0, c.text.size(), {}, c.wrap);
        EXPECT_TRUE(line.hasLine);
        EXPECT_EQ(line.end, c.end);
        EXPECT_EQ(line.next, c.next);
        EXPECT_EQ(line.width, c.width);
        EXPECT_EQ(line.state.bold, c.bold);
        EXPECT_EQ(line.state.colourOverride, c.colourOverride);
        EXPECT_EQ(line.state.endedWithNewline, c.endedWithNewline);
        EXPECT_EQ(line.state.colour, c.colour);
    }
}

TEST_F(TextLayout, AWordAfterASpaceMovesWithTheStateItBeganIn) {
    // "a |bbc" with room for 'a', the space and one bold glyph: "bc" goes to the next line, which starts
    // without bold since the bold switch lies inside the moved word.
    const std::string text = "a |bbc";
    const TextLine line = layoutTextLine(style(), text, 0, text.size(), {}, 20);
    EXPECT_EQ(line.end, 1u);
    EXPECT_EQ(line.next, 2u);
    EXPECT_EQ(line.state.bold, 0);
    const TextLine second = layoutTextLine(style(), text, line.next, text.size(), line.state, 20);
    EXPECT_EQ(second.width, 16.0f);
    EXPECT_EQ(second.state.bold, 1);
}

TEST_F(TextLayout, ANewlineAtTheEndGivesAnEmptyLineAsHighAsASpace) {
    float width = 0, height = 0;
    style().measure("a\n", 0, width, height);
    EXPECT_EQ(width, 6.0f);
    EXPECT_EQ(height, 10 + 1 + 10 + 1); // spacing after every line, the last one included
    style().measure("", 0, width, height);
    EXPECT_EQ(height, 0.0f);
    style().measure("|b", 0, width, height); // no character: the space of the line's starting font
    EXPECT_EQ(height, 10 + 1);

    const std::vector<TextRow> rows = layoutTextRows(style(), "ab\n|bcd|!b\n", 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].end, 2u);
    EXPECT_EQ(rows[1].start, 3u);
    EXPECT_EQ(rows[1].width, 16.0f);
    EXPECT_EQ(rows[1].height, 12.0f); // no spacing in rows
    EXPECT_EQ(rows[1].bold, 0);       // the state at the row's start
    EXPECT_EQ(rows[2].height, 10.0f);
}

TEST_F(TextLayout, RawStringsAndHexBytes) {
    float width = 0, height = 0;
    measureRawString(fixture.font, "|b\n", width, height);
    EXPECT_EQ(width, 18.0f);
    EXPECT_EQ(height, 10.0f);
    measureRawString(fixture.solid, "ab", width, height);
    EXPECT_EQ(width, 0.0f);

    const std::string text = "7fAg";
    size_t position = 0;
    uint8_t value = 0;
    EXPECT_TRUE(parseHexByte(text, position, text.size(), value));
    EXPECT_EQ(value, 0x7f);
    EXPECT_FALSE(parseHexByte(text, position, text.size(), value));
    EXPECT_EQ(value, 0xa0);
    EXPECT_EQ(position, 3u);
}

TEST_F(TextLayout, RandomTextsAreCoveredInOrderOneByteAtLeastPerLine) {
    std::mt19937 random(112);
    const std::string alphabet = "ab  |\n!cpPb&0F9\t";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const size_t length = random() % 40;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        const float wrap = static_cast<float>(random() % 30);
        const TextStyle s = style();
        SCOPED_TRACE(text + " wrap " + std::to_string(wrap));
        TextState state;
        size_t position = 0;
        for (int lines = 0;; ++lines) {
            ASSERT_LE(lines, 100);
            const TextLine line = layoutTextLine(s, text, position, text.size(), state, wrap);
            if (!line.hasLine)
                break;
            EXPECT_EQ(line.start, position);
            EXPECT_LE(line.end, line.next);
            if (position < text.size()) {
                EXPECT_GT(line.next, position);
            }
            if (wrap > 0 && line.width > wrap) {
                // Only a line of one character passes the limit.
                TextState scan = state;
                size_t characters = 0;
                for (size_t p = line.start; p < line.end;) {
                    const size_t i = readToCharacter(text, p, line.end, true, s.colour, scan);
                    characters += i < line.end;
                    p = i + 1;
                }
                EXPECT_EQ(characters, 1u);
            }
            position = line.next;
            state = line.state;
        }
        EXPECT_EQ(position, text.size());
    }
}

} // namespace
} // namespace hv::extension
