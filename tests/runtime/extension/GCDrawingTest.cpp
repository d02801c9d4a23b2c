/*
 * Drives a UGC's drawing calls against a recording canvas and compares the rectangles, texels,
 * styles and colours that arrive there. A drawing call passes through the GC's origin, clip and
 * screen scale before it is recorded, so the expected numbers are pixels. A tile or glyph record
 * holds x, y, width and height followed by the same four for its texels, while a plain rectangle
 * has the first four alone. Tests that draw text through the GC's own fonts must set them first,
 * and those that compare two rounds clear the recorded calls in between.
 */
#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/gc/TextLayout.h"
#include "extension/gc/UGC.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/GCFixture.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

using Call = test::RecordingCanvas::Call;
using Values = std::vector<float>;
namespace g = offsets::GC;

class GCDrawing : public ::testing::Test {
protected:
    const std::vector<Call>& calls() const { return fixture.canvas.calls; }
    void set(std::uint64_t slot, float value) { setScriptValueAt(*gc, slot, value); }
    // Flags are written as 32-bit values, unlike the byte properties below; the type given to
    // setScriptValueAt decides how much of the slot is written.
    void setFlag(std::uint64_t slot, bool value) { setScriptValueAt(*gc, slot, uint32_t{value}); }
    void setByte(std::uint64_t slot, uint8_t value) { setScriptValueAt(*gc, slot, value); }
    void useFixtureFonts() { gc->setFonts(fixture.font, fixture.boldFont); }

    test::GCFixture fixture;
    UGC* gc = fixture.gc;
    const Color white{255, 255, 255, 255};
};

TEST_F(GCDrawing, TilesClipTheTexelOriginAndSnapTheirEdges) {
    gc->resetClip(10, 0, 100, 100);
    gc->drawTile(fixture.square, white, 1, 1, 4.5f, 0, 20, 10, 0, 0, 40, 10);
    ASSERT_EQ(calls().size(), 1u);
    // 5.5 units clipped at 2 texels a unit: texels start at 11; the right edge 24.5 rounds down to 24.
    EXPECT_EQ(calls()[0].values, (Values{10, 0, 14, 10, 11, 0, 28, 10}));
    EXPECT_EQ(calls()[0].texture, fixture.square);
    EXPECT_TRUE(calls()[0].smooth);
    EXPECT_EQ(calls()[0].color.a, 1.0f);

    // Half a unit wide at 10.2: both edges round to 10.
    gc->drawTile(fixture.square, white, 1, 0, 10.2f, 0, 0.5f, 10, 0, 0, 1, 1);
    // Rectangles keep their fractions.
    gc->drawSolidRect({255, 0, 0, 0}, 2, 11.25f, 2.5f, 3.5f, 4);
    // The half-unit tile recorded nothing: with its edges at 10.2 and 10.7 both snapped to 10, no
    // width was left. The second call is therefore the rectangle.
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1].kind, test::RecordingCanvas::Rect);
    EXPECT_EQ(calls()[1].values, (Values{11.25f, 2.5f, 3.5f, 4}));
    EXPECT_EQ(calls()[1].color.r, 1.0f);
    EXPECT_EQ(calls()[1].color.a, 1.0f); // the colour's alpha is never used
}

// At 1920 by 1080 one unit is 2 pixels on both axes, although 1920 / 800 is 2.4 and 1080 / 600 is
// 1.8. The texel region is not scaled: the tile grows to 6 by 8 pixels and still reads 3 by 4
// texels.
TEST_F(GCDrawing, ThePixelsAreUnitsTimesTheScale) {
    guiState().screenWidth = 1920;
    guiState().screenHeight = 1080;
    gc->drawSolidRect(white, 1, 1, 2, 3, 4);
    gc->drawTile(fixture.square, white, 1, 0, 1, 2, 3, 4, 0, 0, 3, 4);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].values, (Values{2, 4, 6, 8}));
    EXPECT_EQ(calls()[1].values, (Values{2, 4, 6, 8, 0, 0, 3, 4}));
}

TEST_F(GCDrawing, AThickBoxDrawsOnlyTopAndBottom) {
    gc->originX = 100;
    // Two borders of 6 need 12 units and the box is 10 high, so no height remains for the sides.
    // The bottom strip starts at 10 - 6 = 4 and overlaps the top one.
    gc->drawBox(nullptr, 0, 0, 20, 10, 6);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].values, (Values{100, 0, 20, 6}));
    EXPECT_EQ(calls()[1].values, (Values{100, 4, 20, 6}));

    // A thin one: top, bottom, left, right, each stretched over the whole texture.
    fixture.canvas.calls.clear();
    gc->drawBox(fixture.square, 0, 0, 20, 10, 1);
    ASSERT_EQ(calls().size(), 4u);
    // The sides fill what top and bottom leave: from y 1, 10 - 2 = 8 high. The right one sits at
    // 100 + 20 - 1 = 119.
    EXPECT_EQ(calls()[2].values, (Values{100, 1, 1, 8, 0, 0, 16, 16}));
    EXPECT_EQ(calls()[3].values, (Values{119, 1, 1, 8, 0, 0, 16, 16}));
}

TEST_F(GCDrawing, ABorderSmallerThanItsCornersDrawsTheCornersOverlapping) {
    BorderTextures textures;
    textures.topLeft = textures.bottomRight = fixture.square;
    textures.top = textures.centre = fixture.square;
    // Two corners of 16 need 32 units where 20 are given. The bottom right one is placed from the
    // far edge, at 20 - 16 = 4, so the pair overlaps instead of shrinking.
    gc->drawBorders(textures, 0, 0, 20, 20);
    // Inner area and edges collapse to nothing; the two corners keep their 16 by 16.
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].values, (Values{0, 0, 16, 16, 0, 0, 16, 16}));
    EXPECT_EQ(calls()[1].values, (Values{4, 4, 16, 16, 0, 0, 16, 16}));
}

TEST_F(GCDrawing, AnUnderlineIsOneUnitShortAndTakesTheTextBlend) {
    setFlag(g::bTextTranslucent, true);
    // The result is the glyph's height, 10, not its width of 6. The glyph lands at 11 from 10.95,
    // and its underline is 6 - 1 = 5 wide.
    EXPECT_EQ(gc->drawGlyph(fixture.font, 'a', white, true, 10.95f, 20), 10.0f);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].values, (Values{11, 20, 6, 10, 'a', 0, 6, 10}));
    EXPECT_EQ(calls()[1].texture, fixture.solid);
    EXPECT_EQ(calls()[1].values, (Values{11, 28, 5, 1, 0, 0, 5, 1})); // 20 + 10 - baseline 2
    EXPECT_EQ(calls()[0].style, 3);
    EXPECT_EQ(calls()[1].style, 3);
    EXPECT_FALSE(calls()[1].smooth);
}

TEST_F(GCDrawing, VerticalAlignmentMovesByTheCutDifference) {
    useFixtureFonts();
    set(g::textVSpacing, 5); // one line 15 high in a 10 high box
    // The box is 5 shorter than the line. Alignment 2 moves the text up by the whole 5, and
    // alignment 1 by half of it, 2.5 cut to 2. What rises above y 100 is clipped, so the glyph
    // loses the same number of texel rows from its top.
    for (auto [align, shift] : {std::pair{1, 2.0f}, std::pair{2, 5.0f}}) {
        fixture.canvas.calls.clear();
        setByte(g::VAlign, static_cast<uint8_t>(align));
        gc->drawText("a", 0, 100, 50, 10);
        ASSERT_EQ(calls().size(), 1u);
        // The glyph moved up by the shift is clipped at the box's top.
        EXPECT_EQ(calls()[0].values, (Values{0, 100, 6, 10 - shift, 'a', shift, 6, 10 - shift}));
    }
    // Drawing text clips to the box for its duration; the stack and the full-screen clip must be
    // back afterwards, or later drawing would stay confined to the box.
    EXPECT_TRUE(gc->clipStack.empty());
    EXPECT_EQ(gc->clipRect.x1, 800.0f);
}

TEST_F(GCDrawing, TextLinesAlignAndAdvanceByTheirHeights) {
    useFixtureFonts();
    setByte(g::HAlign, 2);
    // The first row is two plain glyphs of 6, the second one bold glyph of 8, because the b after
    // the bar switches the font and is not drawn itself.
    gc->drawText("ab\n|bc", 0, 0, 30, 100);
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[0].values[0], 18.0f); // 30 - 12
    EXPECT_EQ(calls()[2].values[0], 22.0f); // 30 - 8
    EXPECT_EQ(calls()[2].values[1], 11.0f); // 10 + spacing 1
    EXPECT_EQ(calls()[2].values[5], 100.0f); // the bold glyph row

    // Centred: the difference cut, then halved toward zero; colours from the metacharacters.
    fixture.canvas.calls.clear();
    setByte(g::HAlign, 1);
    gc->drawText("|p2a", 0, 0, 13, 100);
    ASSERT_EQ(calls().size(), 1u);
    // 13 - 6 leaves 7, and half of that, 3.5, is cut to 3.
    EXPECT_EQ(calls()[0].values[0], 3.0f);
    EXPECT_EQ(calls()[0].color.r, 1.0f);
    EXPECT_EQ(calls()[0].color.g, 0.0f);
}

TEST_F(GCDrawing, ARowIsDrawnWhereTheCallerPutsIt) {
    useFixtureFonts();
    gc->originX = 100;
    const std::string text = "ab\n|bc";
    const std::vector<TextRow> rows = layoutTextRows(TextStyle::fromGC(*gc), text, 0);
    ASSERT_EQ(rows.size(), 2u);
    // The row goes to the point given plus the GC's origin, 100 + 5. The height of the row before
    // it is not added, so y stays 7.
    gc->drawTextRows(text, rows[1], 5, 7);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].values, (Values{105, 7, 8, 12, 'c', 100, 8, 12}));
    EXPECT_TRUE(gc->clipStack.empty());
}

TEST_F(GCDrawing, ANarrowBoxDoesNotWrapAndDrawsOneSliver) {
    useFixtureFonts();
    gc->drawText("ab", 10.6f, 0, 0.5f, 100);
    // The box spans 10.6 to 11.1, which snaps to 10 and 11, one pixel of the first glyph. Had the
    // text wrapped, the second letter would have been drawn on a row below, since the box is 100
    // high.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].values[0], 10.0f);
    EXPECT_EQ(calls()[0].values[2], 1.0f);
}

TEST_F(GCDrawing, NonFiniteBoxesDrawNothingAndRunClean) {
    useFixtureFonts();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    gc->drawText("a b|&c", nan, nan, nan, nan);
    gc->drawText("a b|&c", 1e30f, -1e30f, 1e30f, 1e30f);
    setByte(g::VAlign, 1);
    setByte(g::HAlign, 1);
    gc->drawText("a b|&c", 0, 0, inf, -1e30f);
    gc->drawBox(nullptr, nan, 0, 10, 10, 1);
    gc->drawSolidRect(white, 1, 0, 0, nan, 10);
    gc->drawTile(fixture.square, white, 1, 0, nan, 0, 10, 10, 0, 0, 1, 1);
    // The number of calls is left open; what counts is that no NaN or infinity reaches the canvas
    // in a recorded value.
    for (const Call& call : calls())
        for (float value : call.values)
            EXPECT_TRUE(std::isfinite(value));
}

TEST_F(GCDrawing, DisabledDrawingAndANewGCsZeroClipDrawNothing) {
    useFixtureFonts();
    gc->setStyle(0);
    gc->drawText("a", 0, 0, 100, 100);
    gc->drawSolidRect(white, 1, 0, 0, 10, 10);
    UGC* fresh = fixture.makeGC();
    // makeGC clips to the whole screen, so the empty clip has to be set by hand. Intersecting it
    // with a larger rectangle cannot widen it, and the last rectangle is dropped too.
    fresh->clipRect = {};
    fresh->drawSolidRect(white, 1, 0, 0, 10, 10);
    fresh->intersectClip(-5, -5, 100, 100);
    fresh->drawSolidRect(white, 1, 0, 0, 10, 10);
    EXPECT_TRUE(calls().empty());
}

} // namespace
} // namespace hv::extension
