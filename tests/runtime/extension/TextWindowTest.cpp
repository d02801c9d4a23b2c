// Text and large text windows: their defaults, sizes, granularity and drawing, on the fixture font (every
// glyph 6 wide and 10 high; a text line is 10 + the window's textVSpacing of 1).
#include "core/ScriptValues.h"
#include "extension/AcceleratorKey.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UTextWindow.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"
#include "runtime/extension/GCFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace t = offsets::TextWindow;
namespace w = offsets::Window;

class TextWindows : public ::testing::Test {
protected:
    template <class W> W* make(const char* cls, const std::string& text = {}) {
        auto* made = dynamic_cast<W*>(UWindow::newChild(root, test::scriptClass(cls), true));
        *made->text() = text;
        return made;
    }
    UTextWindow* textWindow(const std::string& text = {}) {
        return make<UTextWindow>("Extension.TextWindow", text);
    }
    ULargeTextWindow* largeWindow(const std::string& text = {}) {
        return make<ULargeTextWindow>("Extension.LargeTextWindow", text);
    }
    static void setLines(UWindow& window, int32_t minLines, int32_t maxLines) {
        setScriptValueAt(window, t::minLines, minLines);
        setScriptValueAt(window, t::MaxLines, maxLines);
    }
    // The preferred size for an open width and height, or for the ones given.
    static std::pair<float, float> preferred(UWindow& window, float width = -1, float height = -1) {
        float outWidth = width;
        float outHeight = height;
        window.parentRequestedPreferredSize(width >= 0, outWidth, height >= 0, outHeight);
        return {outWidth, outHeight};
    }

    test::GCFixture fixture;
    URootWindow* root = fixture.windows.makeRoot();
};

TEST_F(TextWindows, InitWindowSetsTheTextDefaultsAndTheLargeWindowIsNoAccelerator) {
    UTextWindow* text = textWindow();
    EXPECT_EQ(scriptValueAt<UObject*>(*text, w::normalFont), fixture.font);
    EXPECT_EQ(scriptValueAt<float>(*text, t::hMargin), 3.0f);
    EXPECT_EQ(scriptValueAt<uint8_t>(*text, t::VAlign), 1);
    EXPECT_EQ(scriptValueAt<int32_t>(*text, t::minLines), -1);
    EXPECT_TRUE(scriptBoolAt(*text, t::bTextIsAccelerator));
    ULargeTextWindow* large = largeWindow();
    EXPECT_FALSE(scriptBoolAt(*large, t::bTextIsAccelerator));
    EXPECT_TRUE(scriptBoolAt(*large, t::bWordWrap));
    EXPECT_EQ(scriptValueAt<float>(*large, offsets::LargeTextWindow::vSpace), 1.0f);
}

TEST_F(TextWindows, LineBoundsCountTextLinesForEveryClass) {
    UTextWindow* empty = textWindow();
    setScriptValueAt<UObject*>(*empty, w::Background, fixture.square);
    setLines(*empty, 3, -1);
    EXPECT_EQ(preferred(*empty), std::make_pair(16.0f, 33.0f));
    // A given height keeps the texture's.
    EXPECT_EQ(preferred(*empty, -1, 5), std::make_pair(16.0f, 16.0f));
    setLines(*empty, -1, 2);
    EXPECT_EQ(preferred(*empty).second, 22.0f);

    UTextWindow* text = textWindow("ab");
    setLines(*text, 3, -1);
    EXPECT_EQ(preferred(*text), std::make_pair(18.0f, 6.0f + 33.0f));
    EXPECT_EQ(preferred(*text, -1, 5).second, 6.0f + 11.0f); // a given height is not bounded, but written
    UTextWindow* lines = textWindow("a\nb\nc");
    setLines(*lines, 1, 2);
    EXPECT_EQ(preferred(*lines).second, 6.0f + 22.0f);

    // The large window's rows are 10 apart plus vSpace, yet its bounds are text lines of 11.
    ULargeTextWindow* large = largeWindow("ab");
    setScriptValueAt(*large, offsets::LargeTextWindow::vSpace, 4.0f);
    setLines(*large, 3, -1);
    EXPECT_EQ(preferred(*large).second, 6.0f + 33.0f);

    // Zero lines, as native 1561 leaves them.
    setLines(*text, 0, 0);
    EXPECT_EQ(preferred(*text).second, 6.0f);
    setLines(*empty, 0, 0);
    EXPECT_EQ(preferred(*empty).second, 0.0f);
}

TEST_F(TextWindows, MinWidthWidensOnlyAnOpenWidthAndAGivenWidthWrapsTheText) {
    UTextWindow* text = textWindow("ab cd");
    setScriptValueAt(*text, t::MinWidth, 100.0f);
    EXPECT_EQ(preferred(*text).first, 100.0f);
    // Wrapped at 20 - 6: two lines of two letters; the width is rewritten to fit them.
    EXPECT_EQ(preferred(*text, 20), std::make_pair(18.0f, 6.0f + 22.0f));
    setScriptValueAt(*text, t::bWordWrap, uint32_t{0});
    EXPECT_EQ(preferred(*text, 20), std::make_pair(36.0f, 6.0f + 11.0f));
}

TEST_F(TextWindows, TheLargeWindowMeasuresRowsWithItsSpacing) {
    ULargeTextWindow* large = largeWindow("a\nbb\nc");
    setScriptValueAt(*large, offsets::LargeTextWindow::vSpace, 4.0f);
    float width = 0;
    float height = 0;
    large->measureText(0, width, height);
    EXPECT_EQ(width, 12.0f);
    EXPECT_EQ(height, 3 * 10.0f + 2 * 4.0f);
    EXPECT_EQ(preferred(*large), std::make_pair(18.0f, 6.0f + 38.0f));
    *large->text() = "";
    large->measureText(0, width, height);
    EXPECT_EQ(height, 0.0f);
}

TEST_F(TextWindows, GranularityIsALineOrARowPitch) {
    float across = 0;
    float down = 0;
    textWindow()->parentRequestedGranularity(across, down);
    EXPECT_EQ(across, 1.0f);
    EXPECT_EQ(down, 11.0f);
    ULargeTextWindow* large = largeWindow();
    setScriptValueAt(*large, offsets::LargeTextWindow::vSpace, 4.0f);
    large->parentRequestedGranularity(across, down);
    EXPECT_EQ(down, 14.0f);
}

TEST(TextAccelerator, IsTheUpperCasedCharacterAfterTheFirstMark) {
    EXPECT_EQ(acceleratorKeyOf("Sa|&ve"), 'V');
    EXPECT_EQ(acceleratorKeyOf("|&x and |&y"), 'X');
    EXPECT_EQ(acceleratorKeyOf("Save|&"), 0);
    EXPECT_EQ(acceleratorKeyOf("Save"), 0);
    EXPECT_EQ(acceleratorKeyOf("|&\xe9"), 0xE9); // a byte above 127 is unsigned and stays as it is
}

// The glyphs drawn, as (character, x, y, height) from the recording canvas.
struct Glyph {
    int character;
    float x;
    float y;
    float height;
    bool operator==(const Glyph&) const = default;
};

std::vector<Glyph> glyphs(const test::RecordingCanvas& canvas) {
    std::vector<Glyph> out;
    for (const auto& call : canvas.calls)
        if (call.kind == test::RecordingCanvas::Tile)
            out.push_back({static_cast<int>(call.values[4]), call.values[0], call.values[1], call.values[3]});
    return out;
}

TEST_F(TextWindows, ATallBlockCentredInALargeWindowStartsAboveItAndIsClippedToTheMargins) {
    ULargeTextWindow* large = largeWindow("a\nb\nc\nd");
    setScriptValueAt(*large, w::Width, 40.0f);
    setScriptValueAt(*large, w::Height, 20.0f);
    UGC* gc = fixture.gc;
    gc->resetFromWindow(large, 0, 0);
    large->draw(gc);
    // Block 4 * 10 + 3 * 1 = 43 high: the first row at trunc((20 - 43) / 2) = -11, rows every 11; the
    // margins keep y in [3, 17). Centred across: trunc((40 - 6) / 2) = 17.
    EXPECT_EQ(glyphs(fixture.canvas), (std::vector<Glyph>{{'b', 17, 3, 7}, {'c', 17, 11, 6}}));
}

TEST_F(TextWindows, LargeWindowRowsAlignEachOnItsOwn) {
    ULargeTextWindow* large = largeWindow("a\nbb");
    setScriptValueAt(*large, w::Width, 100.0f);
    setScriptValueAt(*large, w::Height, 40.0f);
    setScriptValueAt(*large, t::HAlign, uint8_t{2});
    setScriptValueAt(*large, t::VAlign, uint8_t{2});
    fixture.gc->resetFromWindow(large, 0, 0);
    large->draw(fixture.gc);
    // Right-aligned rows end at Width - hMargin = 97; the bottom one ends at Height - vMargin = 37.
    EXPECT_EQ(glyphs(fixture.canvas),
              (std::vector<Glyph>{{'a', 91, 16, 10}, {'b', 85, 27, 10}, {'b', 91, 27, 10}}));
    fixture.canvas.calls.clear();
    setScriptValueAt(*large, t::HAlign, uint8_t{0});
    setScriptValueAt(*large, t::VAlign, uint8_t{0});
    large->draw(fixture.gc);
    EXPECT_EQ(glyphs(fixture.canvas).front(), (Glyph{'a', 3, 3, 10}));
}

TEST_F(TextWindows, ATextWindowDrawsItsTextInsideItsMarginsWithItsAlignment) {
    UTextWindow* text = textWindow("ab");
    setScriptValueAt(*text, w::Width, 40.0f);
    setScriptValueAt(*text, w::Height, 30.0f);
    setScriptValueAt(*text, t::HAlign, uint8_t{2});
    setScriptValueAt(*text, t::VAlign, uint8_t{0});
    fixture.gc->resetFromWindow(text, 0, 0);
    text->draw(fixture.gc);
    EXPECT_EQ(glyphs(fixture.canvas), (std::vector<Glyph>{{'a', 25, 3, 10}, {'b', 31, 3, 10}}));
    // The context is reset from the window afterwards.
    EXPECT_EQ(scriptValueAt<uint8_t>(*fixture.gc, offsets::GC::HAlign), 0);
}

} // namespace
} // namespace hv::extension
