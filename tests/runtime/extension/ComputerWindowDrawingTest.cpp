/*
 * Puts items straight into a terminal's displayItems, draws them and checks position, style and
 * colour of the tiles that reach a recording canvas. No event queue or clock is involved:
 * character() fills an item, tiles() makes one draw and returns its tile calls in order, and
 * drawnRed() reduces a single tile to one byte. Items stay in the list until cleared, so a second
 * draw shows them again.
 */
#include "core/ScriptValues.h"
#include "extension/UWindow.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UComputerWindow.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/GCFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace hv::extension {
namespace {

namespace cw = offsets::ComputerWindow;
using test::RecordingCanvas;

// A terminal of 8 by 16 cells in the fixture font, drawn straight through the fixture's GC.
class ComputerDrawing : public ::testing::Test {
protected:
    ComputerDrawing() {
        window = dynamic_cast<UComputerWindow*>(
            UWindow::newChild(root, test::scriptClass("Extension.ComputerWindow"), true));
        window->textFont() = static_cast<UObject*>(fixture.font);
        window->fontWidth() = 8;
        window->fontHeight() = 16;
        fixture.windows.events.clear();
    }
    // fadeLeft goes into time, which counts the fade-in seconds left once an item is on display.
    // The reference points into displayItems and must not be used after a clear.
    ComputerEvent& character(uint8_t ch, int32_t column, int32_t row, Color color, float fadeLeft = 0.0f) {
        ComputerEvent& item = window->displayItems.emplace_back();
        item.character = ch;
        item.column = column;
        item.row = row;
        item.color = color;
        item.time = fadeLeft;
        return item;
    }
    std::vector<RecordingCanvas::Call> tiles() {
        // Earlier calls are dropped first, so the answer covers this one draw.
        fixture.canvas.calls.clear();
        window->draw(fixture.gc);
        std::vector<RecordingCanvas::Call> drawn;
        for (const RecordingCanvas::Call& call : fixture.canvas.calls)
            if (call.kind == RecordingCanvas::Tile)
                drawn.push_back(call);
        return drawn;
    }
    // The red channel of the one character drawn, back in bytes.
    int drawnRed() {
        const auto drawn = tiles();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return no value and do not fit
        // a function answering an int; no tile gives -1, which no byte equals.
        EXPECT_EQ(drawn.size(), 1u);
        return drawn.empty() ? -1 : static_cast<int>(std::lround(drawn[0].color.r * 255.0f));
    }

    test::GCFixture fixture;
    URootWindow* root = fixture.windows.makeRoot();
    UComputerWindow* window = nullptr;
};

TEST_F(ComputerDrawing, ACharacterSitsInItsCellInTheTranslucentStyle) {
    character('A', 2, 1, {255, 255, 255, 255});
    const auto drawn = tiles();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(scriptValueAt<uint8_t>(*fixture.gc, offsets::GC::Style), 3);
    // Column 2 times 8 and row 1 times 16 both give 16.
    EXPECT_EQ(drawn[0].values[0], 16.0f);
    EXPECT_EQ(drawn[0].values[1], 16.0f);
    EXPECT_EQ(drawn[0].values[4], static_cast<float>('A')); // the fixture font's glyph of that byte
}

TEST_F(ComputerDrawing, FadesScaleTheColourTruncated) {
    struct Case {
        const char* what;
        float fadeSpeed;
        float fadeLeft;
        float fadeOutTimer;
        float fadeOutStart;
        int red;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Fade-in is (fadeSpeed - fadeLeft) / fadeSpeed: 0.25 of 255 is 63.75, cut to 63. Fade-out is
    // timer / start: 0.5 gives 127, and it replaces the fade-in, as multiplying both would give
    // 31. A ratio of 1.5 stops at full colour and -0.5 at black, while a start of 0 or NaN leaves
    // the colour full. The last case has 2 seconds left of a fade now 0.5 long, which makes -3 and
    // so black.
    const Case cases[] = {
        {"a quarter faded in", 1.0f, 0.75f, 0.0f, 0.0f, 63},
        {"half faded out", 0.0f, 0.0f, 1.0f, 2.0f, 127},
        {"half faded out while fading in", 1.0f, 0.75f, 1.0f, 2.0f, 127},
        {"fade-out timer above its start", 0.0f, 0.0f, 3.0f, 2.0f, 255},
        {"negative fade-out start", 0.0f, 0.0f, 1.0f, -2.0f, 0},
        {"fade-out start 0", 0.0f, 0.0f, 1.0f, 0.0f, 255},
        {"NaN fade-out start", 0.0f, 0.0f, 1.0f, nan, 255},
        {"fade-in cut after placing", 0.5f, 2.0f, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // drawnRed() expects exactly one tile, so the previous case's character has to go.
        window->displayItems.clear();
        character('A', 0, 0, {255, 255, 255, 255}, c.fadeLeft);
        window->fadeSpeed() = c.fadeSpeed;
        window->fadeOutTimer() = c.fadeOutTimer;
        window->fadeOutStart() = c.fadeOutStart;
        EXPECT_EQ(drawnRed(), c.red);
    }
}

TEST_F(ComputerDrawing, TheCursorSitsOnTheCellBottomExceptDuringLineInput) {
    UObject* cursor = static_cast<UObject*>(fixture.square);
    setScriptValueAt(*window, cw::cursorTexture, cursor);
    setScriptValueAt(*window, cw::cursorWidth, int32_t{8});
    setScriptValueAt(*window, cw::cursorHeight, int32_t{2});
    setScriptValueAt(*window, cw::bShowCursor, uint32_t{1});
    window->cursorVisible() = 1u;
    window->textX() = 3;
    window->textY() = 2;
    auto drawn = tiles();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].style, 2);
    // x is column 3 times 8; y is the bottom of row 2, at 48, less the cursor height of 2. Then
    // come the size, the texture origin and the size within the texture.
    EXPECT_EQ(drawn[0].values, (std::vector<float>{24.0f, 46.0f, 8.0f, 2.0f, 0.0f, 0.0f, 8.0f, 2.0f}));

    window->lineInputActive = true;
    EXPECT_TRUE(tiles().empty());
}

TEST_F(ComputerDrawing, GraphicsGoToTheirCellOrUnitAndBackgroundTilesNeedTheFirst) {
    ComputerEvent& graphic = window->displayItems.emplace_back();
    graphic.type = ComputerEventType::Graphic;
    graphic.object = static_cast<UObject*>(fixture.square);
    graphic.x = 2;
    graphic.y = 1;
    // Tile 4 alone is not drawn: with tile 0 empty the background is skipped.
    window->backgroundTiles[4] = static_cast<UObject*>(fixture.square);
    auto drawn = tiles();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].style, 3);
    EXPECT_EQ(drawn[0].values[0], 16.0f);
    EXPECT_EQ(drawn[0].values[1], 16.0f);

    window->backgroundTiles[0] = static_cast<UObject*>(fixture.square);
    // With pixelPosition set, x and y are plain units and no longer multiplied by the cell size.
    window->displayItems[0].pixelPosition = true;
    drawn = tiles();
    ASSERT_EQ(drawn.size(), 3u);
    // The background is drawn before the items, so the graphic is now last. Tile 4 lands one tile
    // across and one down, as with rows of three 256-unit tiles.
    EXPECT_EQ(drawn[1].values[0], 256.0f);
    EXPECT_EQ(drawn[1].values[1], 256.0f);
    EXPECT_EQ(drawn[2].values[0], 2.0f);
    EXPECT_EQ(drawn[2].values[1], 1.0f);
}

} // namespace
} // namespace hv::extension
