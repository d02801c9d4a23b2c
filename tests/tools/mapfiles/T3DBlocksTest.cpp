/*
 * Checks the reading of T3D text at two levels. The T3DText tests call the helpers that take
 * numbers, vectors, words and key values from a single line, and need no engine classes. The
 * T3DBlocks test runs parseT3DBlocks over a whole text and checks the class, name, property lines
 * and polygon text of each actor block. It uses the fixture because the parser resolves class
 * names to the classes that SetUp builds.
 */
#include "T3DFixture.h"

#include "mapfiles/T3DBlocks.h"
#include "mapfiles/T3DText.h"
#include "support/ScriptClasses.h"

#include <cstdint>
#include <limits>
#include <string>

namespace hv {
namespace {

// parseT3DInteger clamps to the 64-bit range, and parseT3DBits gives the low 32 bits of that
// clamped value. The largest value therefore yields 0xFFFFFFFF and the smallest yields 0, because
// only its top bit is set.
TEST(T3DText, IntegersSaturateAndKeepTheirLowBits) {
    struct Case {
        const char* text;
        int64_t value;
        uint32_t bits;
    };
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    // Reading stops at the first character that is no digit, so "+12)" is 12, and a text without
    // leading digits is 0. The same flags can be written signed or unsigned: -2147483640 gives the
    // bits 0x80000008.
    const Case cases[] = {
        {"8", 8, 8},
        {"-2147483640", -2147483640, 0x80000008u},
        {"3221225480", 3221225480, 0xC0000008u},
        {"+12)", 12, 12},
        {"-1", -1, 0xFFFFFFFFu},
        {"9223372036854775807", max, 0xFFFFFFFFu},
        {"99999999999999999999999", max, 0xFFFFFFFFu},
        {"-9223372036854775808", min, 0},
        {"-99999999999999999999999", min, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"x5", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseT3DInteger(c.text), c.value) << c.text;
        EXPECT_EQ(parseT3DBits(c.text), c.bits) << c.text;
    }
}

// Components that are missing or unreadable stay 0, so a short or broken vector is still a usable
// value.
TEST(T3DText, VectorsReadTheirComponentsAfterCommas) {
    EXPECT_EQ(parseT3DVector("+00001.500000,-00012.000000,+123456.250000"), (Vector{1.5f, -12, 123456.25f}));
    EXPECT_EQ(parseT3DVector(" 1.5, 2"), (Vector{1.5f, 2, 0}));
    EXPECT_EQ(parseT3DVector("junk"), (Vector{}));
}

// "Name=" must not match inside "ClassName=", or an actor would take its name from the wrong key.
// Case is ignored, a tab separates words as a space does, and the value ends at the next blank.
TEST(T3DText, KeysAreFoundAtTheStartOfAWord) {
    EXPECT_EQ(t3dLineValue("Class=Light Name=Light3", "Name="), "Light3");
    EXPECT_EQ(t3dLineValue("class=Light\tname=Light3 x", "Name="), "Light3");
    EXPECT_EQ(t3dLineValue("ClassName=Foo Name=Bar", "Name="), "Bar");
    EXPECT_EQ(t3dLineValue("Class=Light", "Name="), "");

    // A failed match leaves the line untouched, so a caller can try another word on it. A match
    // also removes the blanks around the word, which lets the calls be chained.
    std::string_view line = "  BEGIN   actor Class=X";
    EXPECT_FALSE(consumeT3DWord(line, "Actor"));
    EXPECT_EQ(line, "  BEGIN   actor Class=X");
    EXPECT_TRUE(consumeT3DWord(line, "Begin"));
    EXPECT_TRUE(consumeT3DWord(line, "Actor"));
    EXPECT_EQ(line, "Class=X");
    // A word counts only when it ends there; a longer word that starts with it is refused.
    std::string_view glued = "BeginActor";
    EXPECT_FALSE(consumeT3DWord(glued, "Begin"));

    // An underscore continues a word, so VERTEX_2 is not VERTEX.
    std::string_view poly = "\t VERTEX_2 1,2,3";
    EXPECT_FALSE(consumePolyKeyword(poly, "VERTEX"));
    poly = "\t vertex 1,2,3";
    EXPECT_TRUE(consumePolyKeyword(poly, "VERTEX"));
    EXPECT_EQ(poly, "1,2,3");
    std::string value;
    // The value ends at the comma.
    EXPECT_TRUE(polyLineValue("Begin Polygon texture=Rock,x flags=3)", "TEXTURE=", value));
    EXPECT_EQ(value, "Rock");
    // A key with nothing after it is found with an empty value, and the following "V=2" is not
    // taken for it. A missing key returns false instead.
    EXPECT_TRUE(polyLineValue("Pan U= V=2", "U=", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(polyLineValue("Pan V=2", "U=", value));
}

using T3DBlocks = test::T3DFixture;

// The text holds a complete actor with a brush, an actor of an unknown class and a brush left
// open. Lines outside an actor block are ignored, and class names work both bare and with their
// package.
TEST_F(T3DBlocks, BlocksKeepTheirLinesBrushAndPolygonText) {
    const std::vector<T3DActorBlock> blocks = parseT3DBlocks("junk before\r\n"
                                                             "begin   ACTOR class=Light name=Light3\r\n"
                                                             "    LightBrightness=200  \r\n"
                                                             "\r\n"
                                                             "    Begin Brush Name=Wall\r\n"
                                                             "       dropped\r\n"
                                                             "       Begin PolyList\r\n"
                                                             "          Begin Polygon\r\n"
                                                             "          End Polygon\r\n"
                                                             "       End PolyList\r\n"
                                                             "       also dropped\r\n"
                                                             "    End Brush\r\n"
                                                             "End Actor\r\n"
                                                             "between\n"
                                                             "Begin Actor Class=NoSuchClass Name=Ghost\n"
                                                             "End Actor\n"
                                                             "Begin Actor Class=Engine.Brush Name=Open\n"
                                                             "    Begin Brush Name=Cut\n"
                                                             "       Begin PolyList\n"
                                                             "          Begin Polygon\n"
                                                             "End Actor\n"
                                                             "    Tag=After");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].actorClass, test::scriptClass("Engine.Light"));
    EXPECT_EQ(blocks[0].name, "Light3");
    // Lines are trimmed at both ends, and a blank line inside the actor is kept as an empty
    // string.
    EXPECT_EQ(blocks[0].propertyLines, (std::vector<std::string>{"LightBrightness=200", ""}));
    EXPECT_TRUE(blocks[0].hasBrush);
    EXPECT_EQ(blocks[0].brushName, "Wall");
    // Only lines after "Begin PolyList" are collected, trimmed and ended with a plain newline. The
    // "End PolyList" line is included; the other lines of the brush block are dropped.
    EXPECT_EQ(blocks[0].polygonText, "Begin Polygon\nEnd Polygon\nEnd PolyList\n");

    // An unknown class still yields a block, with a null class, so the choice to skip it is left
    // to the caller.
    EXPECT_EQ(blocks[1].actorClass, nullptr);
    EXPECT_EQ(blocks[1].name, "Ghost");
    EXPECT_FALSE(blocks[1].hasBrush);

    // Without "End PolyList" every later line is polygon text, to the end of the text.
    EXPECT_EQ(blocks[2].actorClass, test::scriptClass("Engine.Brush"));
    // Even "End Actor" is swallowed here, so Tag=After does not become a property line.
    EXPECT_EQ(blocks[2].polygonText, "Begin Polygon\nEnd Actor\nTag=After\n");
    EXPECT_TRUE(blocks[2].propertyLines.empty());
}

} // namespace
} // namespace hv
