// List windows in the layout and on the canvas: preferred size and granularity, column widths, cell text
// placement and colour, the highlight, the focus box and rows outside the clip. The fixture font's glyphs
// are 6 by 10, drawn from texel (byte, 0); rows are 12 high.
#include "core/ScriptValues.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UListWindow.h"
#include "runtime/extension/ListWindowFixture.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace l = offsets::ListWindow;
namespace w = offsets::Window;
using test::RecordingCanvas;
using test::boolArg;
using test::byteArg;
using test::floatArg;
using test::intArg;
using Widths = std::vector<float>;

// One glyph drawn: its character, place and colour.
struct Glyph {
    char character;
    float x;
    float y;
    CanvasColor color;
};

class ListDrawing : public test::ListWindowTest {
protected:
    // The highlight and the focus box get two different textures, neither of them the font page,
    // so that recorded tiles can be told apart by texture alone.
    ListDrawing() {
        setScriptValueAt(*list, l::highlightTexture, fixture().solid);
        setScriptValueAt(*list, l::focusTexture, fixture().square);
    }
    test::GCFixture& fixture() { return buttons.gc; }
    UGC& gc() { return *fixture().gc; }
    // Clears the recording first, so the result holds the calls of this one draw. The UGC is reset
    // from the window again because a draw may leave its state changed.
    std::vector<RecordingCanvas::Call> draw() {
        fixture().canvas.calls.clear();
        gc().resetFromWindow(list, 0, 0);
        list->draw(&gc());
        return fixture().canvas.calls;
    }
    // Redraws the list and keeps the tiles taken from the font page. values[0] and values[1] are
    // the place on the canvas; values[4] is the source x, which in this font equals the
    // character's byte.
    std::vector<Glyph> glyphs() {
        std::vector<Glyph> out;
        for (const auto& c : draw())
            if (c.kind == RecordingCanvas::Tile && c.texture == fixture().page)
                out.push_back({static_cast<char>(c.values[4]), c.values[0], c.values[1], c.color});
        return out;
    }
    std::vector<RecordingCanvas::Call> tilesOf(UTexture* texture) {
        std::vector<RecordingCanvas::Call> out;
        for (const auto& c : draw())
            if (c.kind == RecordingCanvas::Tile && c.texture == texture)
                out.push_back(c);
        return out;
    }
    // Sets the column count first, so that each index passed to 1767 names an existing column.
    void columns(std::initializer_list<float> widths) {
        call(1760, {intArg(static_cast<int32_t>(widths.size()))});
        int32_t i = 0;
        for (float width : widths)
            call(1767, {intArg(i++), floatArg(width)});
    }
};

TEST_F(ListDrawing, ColumnWidthsShareTheFreeWidthOrStretchTheFixedOnes) {
    struct Case {
        Widths stored;
        std::vector<int32_t> hidden;
        bool autoExpand;
        Widths drawn;
    };
    // With a width of 300, {100, 0} leaves 200 for the open column. {100, 0, -4, 50} leaves 150,
    // shared as 75 each, since a negative width counts as open too. Stretching needs all columns
    // fixed: {100, 50} is scaled by 300 / 150 = 2. In {400, 0} nothing is left, so the open column
    // gets 0 rather than a negative width.
    const std::vector<Case> cases = {
        {{100, 0}, {}, false, {100, 200}},
        {{100, 50}, {}, true, {200, 100}},
        {{100, 50}, {}, false, {100, 50}},
        {{100, 0, -4, 50}, {}, true, {100, 75, 75, 50}},
        {{100, 0, 50}, {0}, false, {0, 250, 50}},
        {{400, 0}, {}, true, {400, 0}},
        {{}, {}, false, {300}},
    };
    setScriptValueAt(*list, w::Width, 300.0f);
    for (const Case& c : cases) {
        // Fresh columns for each case, so that a hidden flag from an earlier one does not carry
        // over.
        list->columnList.assign(c.stored.size(), ListColumn{});
        for (size_t i = 0; i < c.stored.size(); ++i)
            list->columnList[i].width = c.stored[i];
        for (int32_t index : c.hidden)
            list->columnList[static_cast<size_t>(index)].hidden = 1;
        call(1792, {boolArg(c.autoExpand)});
        EXPECT_EQ(list->drawnColumnWidths(), c.drawn) << c.stored.size() << " columns";
    }
}

TEST_F(ListDrawing, CellsPlaceTheirTextByAlignmentInsideTheInsets) {
    columns({100, 0, 30});
    setScriptValueAt(*list, w::Width, 300.0f);
    add("ab;cd;ef");
    add("g;;h");
    // Alignment 2 is right and 1 is centred; column 1 is open and takes 300 - 30 = 270 once column
    // 0 is hidden.
    call(1769, {intArg(1), byteArg(2)});
    call(1769, {intArg(2), byteArg(1)});
    call(1777, {intArg(0)}); // hidden: the next column starts at 0
    const std::vector<Glyph> drawn = glyphs();
    // The glyphs are c, d, e, f and h: "ab" and "g" sit in the hidden column, and the second row's
    // middle field is empty.
    ASSERT_EQ(drawn.size(), 5u);
    // cd right-aligned in a 270 wide column: ends 3 before its right edge; ef centred in 30 from 270.
    EXPECT_EQ(drawn[0].character, 'c');
    EXPECT_EQ(drawn[0].x, 270.0f - 12.0f - 3.0f);
    // The extent's height is the glyph's 10 and the window's line spacing of 1.
    EXPECT_EQ(drawn[0].y, 12.0f - 11.0f - 1.0f + 1.0f);
    EXPECT_EQ(drawn[2].character, 'e');
    // Two glyphs are 12 wide, so centring leaves (30 - 12) / 2 = 9 on the left.
    EXPECT_EQ(drawn[2].x, 270.0f + 9.0f);
    EXPECT_EQ(drawn[4].character, 'h');
    EXPECT_EQ(drawn[4].y, 12.0f + 1.0f);
    EXPECT_EQ(drawn[4].x, 270.0f + 12.0f); // 'h' alone: (30 - 6) / 2
    // Without columns the first field runs across the whole width, from the left inset.
    call(1760, {intArg(0)});
    const std::vector<Glyph> plain = glyphs();
    // These are a, b and g. The hidden flag went away with the columns, and the other fields have
    // no column to be drawn in.
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].x, 3.0f);
    EXPECT_EQ(plain[2].character, 'g');
}

TEST_F(ListDrawing, SelectedRowsGetTheHighlightAndTheirOwnTextColour) {
    columns({100});
    add("a");
    add("b");
    // Each colour is a single pure component, so the component found on a tile tells which setting
    // it came from: blue for the column, red for selected text, green for the highlight.
    call(1771, {intArg(0), test::colourArg(0, 0, 255, 255)});
    call(1804, {test::colourArg(255, 0, 0, 255)});
    call(1806, {test::colourArg(0, 255, 0, 255)});
    // The flag is set on the row itself, without a selection native; drawing reads it from there.
    list->rowList[1].selected = 1;
    const std::vector<Glyph> drawn = glyphs();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].color.b, 1.0f); // the column's colour
    EXPECT_EQ(drawn[1].color.r, 1.0f); // selectedTextColor over it
    EXPECT_EQ(drawn[1].color.b, 0.0f);
    const auto highlight = tilesOf(fixture().solid);
    ASSERT_EQ(highlight.size(), 1u);
    EXPECT_EQ(highlight[0].style, 2);
    // The second row's box, 100 by 12 at 0, 12, followed by the texel origin and an extent of the
    // same 100 by 12.
    EXPECT_EQ(highlight[0].values, (std::vector<float>{0, 12, 100, 12, 0, 0, 100, 12}));
    EXPECT_EQ(highlight[0].color.g, 1.0f);
    EXPECT_EQ(scriptValueAt<float>(*list, l::lineSize), 12.0f);
}

TEST_F(ListDrawing, TheFocusBoxIsDrawnOnlyWhileTheListHasTheFocus) {
    add("a");
    add("b");
    list->focusLine() = 1;
    call(1809, {floatArg(2.0f)});
    // A focus line and a thickness are not enough: without the keyboard focus no edge is drawn.
    EXPECT_TRUE(tilesOf(fixture().square).empty());
    setScriptValueAt(*list, w::bIsVisible, uint32_t{1});
    ASSERT_TRUE(buttons.root->setFocusWindow(list));
    const auto box = tilesOf(fixture().square);
    // The box is four edge tiles. The top one starts at the row's top, 12, and is 2 thick; the
    // next is the bottom edge, at 24 - 2 = 22.
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(box[0].values[1], 12.0f);
    EXPECT_EQ(box[0].values[3], 2.0f);
    EXPECT_EQ(box[1].values[1], 22.0f);
    list->focusLine() = 2;
    EXPECT_TRUE(tilesOf(fixture().square).empty());
}

TEST_F(ListDrawing, OnlyRowsTouchingTheClipAreDrawn) {
    for (char c = 'a'; c < 'a' + 12; ++c)
        add(std::string(1, c));
    // The draw() helper resets the UGC and draws at once, leaving no point at which to narrow the
    // clip, so its steps are written out here. The clip has to be set after the reset.
    fixture().canvas.calls.clear();
    gc().resetFromWindow(list, 0, 0);
    gc().clipRect = ClipRect{0.0f, 30.0f, 800.0f, 47.0f};
    list->draw(&gc());
    std::string drawn;
    for (const auto& c : fixture().canvas.calls)
        if (c.kind == RecordingCanvas::Tile && c.texture == fixture().page)
            drawn += static_cast<char>(c.values[4]);
    // Line 1 (12-24) ends above the clip and line 4 (48-60) starts below it.
    EXPECT_EQ(drawn, "cd");
}

TEST_F(ListDrawing, PreferredSizeAndGranularityComeFromRowsAndStoredWidths) {
    test::ClassBuilder cls("SizeNotingList", test::scriptClass("Extension.ListWindow"));
    using K = PropertyKind;
    cls.function("ParentRequestedPreferredSize")
        .param(K::Bool, "bWidthSpecified")
        .outParam(K::Float, "preferredWidth")
        .param(K::Bool, "bHeightSpecified")
        .outParam(K::Float, "preferredHeight")
        .code(test::Bytecode().native(test::WindowFixture::noteEventNative).end().bytes())
        .build();
    // The fixture's list pointer moves to the new window, so call(), add() and columns() act on
    // this one from here on.
    list = makeList(cls.build(), buttons.root, 100, 100);
    setScriptValueAt(*list, l::rowMargin, 3.0f);
    for (int i = 0; i < 12; ++i)
        add("r");
    columns({0, -5, 40, 30});
    call(1777, {intArg(2)});
    // Drops the events of the setup, so that the size request is the only one compared below.
    takeEvents();
    float width = 7.0f;
    float height = 9.0f;
    list->parentRequestedPreferredSize(false, width, false, height);
    // Stored widths are summed as they are: 0 - 5 + 30 = 25, with the hidden 40 left out. Unlike
    // in drawing, the negative width counts with its sign.
    EXPECT_EQ(width, 25.0f);
    // Twelve rows of 15 each: the usual 12 and the row margin of 3.
    EXPECT_EQ(height, 180.0f);
    // The script handler is given the computed sizes, not the 7 and 9 passed in, so the
    // computation comes before the event.
    EXPECT_EQ(takeEvents(), Events{"list.ParentRequestedPreferredSize(false, 25, false, 180)"});
    width = 7.0f;
    list->parentRequestedPreferredSize(true, width, true, height);
    // A dimension the parent has specified keeps the caller's value.
    EXPECT_EQ(width, 7.0f);
    float h = 0.0f;
    float v = 0.0f;
    list->parentRequestedGranularity(h, v);
    EXPECT_EQ(h, 1.0f);
    EXPECT_EQ(v, 15.0f);
}

TEST_F(ListDrawing, DrawingSettingsReadBackAndFailOutsideAList) {
    call(1800, {floatArg(4.0f), floatArg(2.0f)});
    // The second argument is the vertical inset, applied above and below: 10 + 2 * 2 = 14.
    EXPECT_EQ(list->rowHeight(), 14.0f);
    // Both results go to one variable, so it ends with the one written last, the vertical 2.
    call(1801, {var("Ratio"), var("Ratio")});
    EXPECT_EQ(value<float>("Ratio"), 2.0f);
    // The root is not a list: the native still writes its results, as 0, instead of leaving the
    // old 2.
    runVoid(buttons.root, 1801, {var("Ratio"), var("Ratio")});
    EXPECT_EQ(value<float>("Ratio"), 0.0f);
    EXPECT_EQ(get<uint32_t>(1793), 0u);
    // Without an argument 1792 turns the setting on.
    call(1792);
    EXPECT_EQ(get<uint32_t>(1793), 1u);
    call(1808, {test::colourArg(1, 2, 3, 4)});
    EXPECT_EQ(scriptValueAt<Color>(*list, l::focusColor), (Color{1, 2, 3, 4}));
}

} // namespace
} // namespace hv::extension
