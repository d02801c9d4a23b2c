/*
 * Checks the markup tokenizer and its helpers directly on plain strings, without a parser object
 * or the interpreter. A TextParserState carries everything between calls: nextToken moves textPos
 * forward and leaves the token in lastTag and lastText, while parseTag decodes the content of one
 * tag into the state's fields. Most cases sit in tables of input and expected result, with tags
 * written as their numeric codes. The later tests cover the colour and comma helpers, the tags
 * that fill fields, and the search for a label.
 */
#include "extension/TextMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::extension {
namespace {

// One step of nextToken, copied out of the state, because the next call overwrites it.
struct Token {
    uint8_t tag;
    std::string text;
    // The offset just behind the token, where the next call goes on reading.
    int32_t textPos;

    // Lets whole token lists be compared in a single expectation.
    bool operator==(const Token&) const = default;
};

// GoogleTest finds this by its name and argument type when a comparison fails. The cast to int
// matters because a uint8_t would be printed as a character.
void PrintTo(const Token& token, std::ostream* out) {
    *out << "{" << int(token.tag) << ", \"" << token.text << "\", " << token.textPos << "}";
}

// Every token of a freshly opened text, up to the false answer.
std::vector<Token> tokensOf(std::string_view text, TextParserState& state) {
    // The state stays with the caller, who can read what the last, failing call left in it.
    std::vector<Token> tokens;
    while (nextToken(state, text))
        tokens.push_back({state.lastTag, state.lastText, state.textPos});
    return tokens;
}

std::vector<Token> tokensOf(std::string_view text) {
    TextParserState state;
    return tokensOf(text, state);
}

// Text counts from the first P tag on: "abc" before it is dropped, and that tag gives no token of
// its own when something follows it. A second P tag is reported, with code 18. In the first case
// the tag takes 0 to 3, "Hello" ends at 8, the B tag at 11, "world" at 16 and the closing tag at
// 20. A carriage return and a line feed become one space each, and a tag left open at the end of
// the text is still read as a tag.
TEST(TextMarkup, TokensOfMarkedUpTexts) {
    struct Case {
        std::string text;
        std::vector<Token> tokens;
    };
    const Case cases[] = {
        {"<P>Hello<B>world</B>", {{0, "Hello", 8}, {19, "", 11}, {0, "world", 16}, {20, "", 20}}},
        {"abc<P>def", {{0, "def", 9}}},
        {"<P>a<P>b", {{0, "a", 4}, {18, "", 7}, {0, "b", 8}}},
        {"<P>x\r\ny", {{0, "x  y", 7}}},
        {"<P>a<GOAL", {{0, "a", 4}, {5, "", 9}}},
        // A lone P tag is one token: the paragraph tag with nothing behind it.
        {"<P>", {{18, "", 3}}},
        // A rejected tag is still a token.
        {"<P>a<b >c", {{0, "a", 4}, {30, "", 8}, {0, "c", 9}}},
        {"<P>a>b", {{0, "a>b", 6}}},
        {"<P><C>x", {{30, "", 6}, {0, "x", 7}}},
        {"", {}},
    };
    // The one-argument overload starts each case with a new state, so no paragraph or position
    // carries over.
    for (const Case& c : cases)
        EXPECT_EQ(tokensOf(c.text), c.tokens) << c.text;
}

TEST(TextMarkup, EveryCallClearsTheLastTokenAndTheEndKeepsTheLength) {
    TextParserState state;
    // With the paragraph already started, the tag is read without a P tag before it. The negative
    // position is taken as the beginning of the text.
    state.paragraphStarted = true;
    state.textPos = -5;
    ASSERT_TRUE(nextToken(state, "<PLAYERNAME>"));
    // A position beyond the end gives false and comes back as 12, the length of the text. The
    // player's name is set in between to show that the failing call leaves lastText empty instead
    // of filling it again.
    state.playerName = "stale";
    state.textPos = 99;
    EXPECT_FALSE(nextToken(state, "<PLAYERNAME>"));
    EXPECT_EQ(state.lastTag, tagCode::none);
    EXPECT_EQ(state.lastText, "");
    EXPECT_EQ(state.textPos, 12);
    EXPECT_EQ(state.tagEndPos, 12);
}

// The content comes without its angle brackets, and upper and lower case are equal. A rejected
// content still sets lastTag, to code 30. Whether an argument is allowed depends on the tag: B and
// GOAL refuse one, PLAYERNAME ignores it, C and COLOR need a full colour, and GRAPHIC accepts an
// empty one.
TEST(TextMarkup, TagsAndTheirArguments) {
    struct Case {
        std::string content;
        bool accepted;
        uint8_t tag;
    };
    const Case cases[] = {
        {"b", true, 19},        {"B ", false, 30},
        {"B=1", false, 30},     {"/color", true, 17},
        {"GOAL=x", false, 30},  {"PLAYERNAME=x", true, 9},
        {"C", false, 30},       {"COLOR=255,128", false, 30},
        {"jc", true, 12},       {"/NOTE", true, 4},
        {"GRAPHIC=", true, 25}, {"Font=Big", true, 26},
        {"LABEL", true, 27},    {"X=1", false, 30},
        {"", false, 30},        {"=P", false, 30},
    };
    for (const Case& c : cases) {
        TextParserState state;
        state.lastName = Name("Old");
        EXPECT_EQ(parseTag(state, c.content), c.accepted) << c.content;
        EXPECT_EQ(state.lastTag, c.tag) << c.content;
    }
}

// Each channel is read from its leading number: "7x" gives 7, "x" gives 0. Values are clamped to 0
// to 255 even when they do not fit 32 bits. A fourth part is ignored and alpha becomes 255; fewer
// than three parts are refused.
TEST(TextMarkup, ColoursAreClampedChannelsAndAFailureChangesNothing) {
    struct Case {
        std::string argument;
        bool ok;
        TextColor color;
    };
    const Case cases[] = {
        {"255,128,0", true, {255, 128, 0, 255}}, {"300,-4,x", true, {255, 0, 0, 255}},
        {" 7x, +8 ,9,10", true, {7, 8, 9, 255}}, {"99999999999,1,-99999999999", true, {255, 1, 0, 255}},
        {"255,128", false, {1, 2, 3, 4}},        {"", false, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TextColor color{1, 2, 3, 4};
        EXPECT_EQ(parseColorList(c.argument, color), c.ok) << c.argument;
        // Compared for refused arguments too, where the colour set above must still be there.
        EXPECT_EQ(color, c.color) << c.argument;
    }

    TextParserState state;
    state.lastColor = {1, 2, 3, 4};
    EXPECT_FALSE(parseTag(state, "C"));
    EXPECT_FALSE(parseTag(state, "COLOR=255,128"));
    EXPECT_EQ(state.lastColor, (TextColor{1, 2, 3, 4}));
    // The default colour tag sets both colours, so text behind it uses the new default at once.
    // The plain colour tag that follows changes lastColor and leaves the default alone.
    ASSERT_TRUE(parseTag(state, "dc=0,0,0"));
    EXPECT_EQ(state.lastTag, tagCode::defaultColor);
    EXPECT_EQ(state.defaultColor, (TextColor{0, 0, 0, 255}));
    EXPECT_EQ(state.lastColor, (TextColor{0, 0, 0, 255}));
    ASSERT_TRUE(parseTag(state, "c=10,20,30"));
    EXPECT_EQ(state.lastColor, (TextColor{10, 20, 30, 255}));
    EXPECT_EQ(state.defaultColor, (TextColor{0, 0, 0, 255}));
}

TEST(TextMarkup, HeaderTagsFillTheirFields) {
    // The number of pieces is one more than the number of commas, so an empty text gives one empty
    // piece.
    EXPECT_EQ(splitAtCommas(""), std::vector<std::string>{""});
    EXPECT_EQ(splitAtCommas(",a,,"), (std::vector<std::string>{"", "a", "", ""}));

    TextParserState state;
    ASSERT_TRUE(parseTag(state, "EMAIL=one,two"));
    EXPECT_EQ(state.lastTag, tagCode::email);
    EXPECT_EQ(state.email, (std::array<std::string, 5>{"one", "two", "", "", ""}));
    // There are five slots: pieces beyond the fifth are dropped, and slots without a piece are
    // emptied, as the shorter list above shows.
    ASSERT_TRUE(parseTag(state, "email=a,b,c,d,e,f,g"));
    EXPECT_EQ(state.email, (std::array<std::string, 5>{"a", "b", "c", "d", "e"}));

    // Only the first comma divides the argument, so the description keeps its own commas and its
    // leading space.
    ASSERT_TRUE(parseTag(state, "FILE=notes.txt, first phrase, second phrase"));
    EXPECT_EQ(state.lastTag, tagCode::file);
    EXPECT_EQ(state.file, (std::array<std::string, 2>{"notes.txt", " first phrase, second phrase"}));
    // The description from the tag before must not survive a tag that has none.
    ASSERT_TRUE(parseTag(state, "FILE=alone"));
    EXPECT_EQ(state.file, (std::array<std::string, 2>{"alone", ""}));
    ASSERT_TRUE(parseTag(state, "FILE=a,,"));
    EXPECT_EQ(state.file, (std::array<std::string, 2>{"a", ","}));

    ASSERT_TRUE(parseTag(state, "LABEL=Intro"));
    EXPECT_EQ(state.lastName, Name("Intro"));
    ASSERT_TRUE(parseTag(state, "GRAPHIC="));
    EXPECT_TRUE(state.lastName.isNone());

    state.playerName = "Ann Lee";
    state.playerFirstName = "Ann";
    ASSERT_TRUE(parseTag(state, "PLAYERFIRSTNAME"));
    EXPECT_EQ(state.lastText, "Ann");
    // The names come from the state, which must be filled beforehand; the tag's own argument has
    // no effect on the text.
    ASSERT_TRUE(parseTag(state, "playername=ignored"));
    EXPECT_EQ(state.lastText, "Ann Lee");
}

// The label tag takes 4 to 17, and the search leaves textPos just behind it. It matches without
// regard to case and keeps lastTag, so a seek does not look like a token that was read.
TEST(TextMarkup, SeekingALabelAndWhiteSpaceAtTheEnd) {
    const std::string text = "<P>a<label=Intro>b";
    TextParserState state;
    state.lastTag = 7;
    EXPECT_TRUE(seekLabel(state, text, "intro"));
    EXPECT_EQ(state.textPos, 17);
    EXPECT_EQ(state.lastTag, 7);
    // A label that is not found leaves the position where it was.
    EXPECT_FALSE(seekLabel(state, text, "Outro"));
    EXPECT_EQ(state.textPos, 17);

    EXPECT_TRUE(onlyWhiteSpaceFrom("ab \t\n\v\f\r", 2));
    // A negative start counts as the beginning, so the letters are seen and the answer is false. A
    // start beyond the end has nothing left to look at and gives true.
    EXPECT_FALSE(onlyWhiteSpaceFrom("ab \t\n\v\f\r", -3));
    EXPECT_TRUE(onlyWhiteSpaceFrom("ab", 50));
}

} // namespace
} // namespace hv::extension
