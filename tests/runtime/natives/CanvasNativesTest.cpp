// The canvas natives on a recording canvas, with a font whose printable glyphs are 8 by 8 pixels.
#include "runtime/natives/GameNativeFixture.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "natives/NativeTables.h"
#include "natives/canvas/CanvasHost.h"
#include "natives/canvas/WrapFontText.h"
#include "package/ObjectLookup.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptClasses.h"
#include "vm/VmGlobals.h"
#include "vm/offsets/Offsets.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace hv {
namespace {

using test::Bytecode;
using test::RecordingCanvas;
namespace Canvas = offsets::Canvas;

// Characters 0-127 are 8 by 8 at (c % 16 * 8, c / 16 * 8) on the first page, except '|', 12 high; on
// the second page only byte 200 has a glyph, 5 by 6. The line height is that of 'A', 8.
UFont* eightPixelFont() {
    auto* font = test::makeObject<UFont>("Eight");
    font->charsPerPage = 128;
    font->pages.resize(2);
    font->pages[0].texture = test::makeObject<UTexture>("EightPage");
    for (int c = 0; c < 128; ++c)
        font->pages[0].glyphs.push_back({c % 16 * 8, c / 16 * 8, 8, 8});
    font->pages[0].glyphs['|'].height = 12;
    font->pages[1].texture = font->pages[0].texture;
    font->pages[1].glyphs.resize(73);
    font->pages[1].glyphs[72] = {0, 0, 5, 6};
    return font;
}

std::vector<std::string> lineTexts(std::string_view text, const std::vector<WrappedLine>& lines) {
    std::vector<std::string> out;
    for (const WrappedLine& line : lines)
        out.emplace_back(text.substr(line.start, line.length));
    return out;
}

TEST(WrapFontText, BreaksBetweenWordsKeepingTrailingSpaces) {
    UFont* font = eightPixelFont();
    struct Case {
        std::string text;
        float wrap;
        std::vector<std::string> lines;
        std::vector<float> widths;
    };
    const Case cases[] = {
        // "ab " is 24 wide and fits 30; "ab cd" (40) does not.
        {"ab cd", 30, {"ab ", "cd"}, {24, 16}},
        // Exactly as wide as the wrap width still fits.
        {"ab cd", 40, {"ab cd"}, {40}},
        // A word wider than the wrap width stands alone, unsplit.
        {"abcdefgh", 30, {"abcdefgh"}, {64}},
        {"abcdefgh ij", 30, {"abcdefgh ", "ij"}, {72, 16}},
        // Leading spaces are a word of their own; later lines start at the next non-space.
        {"  ab cd", 30, {"  ", "ab ", "cd"}, {16, 24, 16}},
        {"ab     cd", 30, {"ab     ", "cd"}, {56, 16}},
        // Trailing spaces stay on the last line; nothing follows them.
        {"ab   ", 100, {"ab   "}, {40}},
        {"   ", 100, {"   "}, {24}},
        // Not a number wraps nothing: no candidate is wider than it.
        {"ab cd ef", std::numeric_limits<float>::quiet_NaN(), {"ab cd ef"}, {64}},
    };
    for (const Case& c : cases) {
        std::vector<WrappedLine> lines;
        float maxWidth = -1.0f;
        const float height = wrapFontText(font, c.text, &lines, maxWidth, c.wrap, 0.0f);
        EXPECT_EQ(lineTexts(c.text, lines), c.lines) << c.text;
        std::vector<float> widths;
        float widest = 0.0f;
        for (const WrappedLine& line : lines) {
            widths.push_back(line.width);
            widest = std::max(widest, line.width);
        }
        EXPECT_EQ(widths, c.widths) << c.text;
        EXPECT_EQ(maxWidth, widest) << c.text;
        EXPECT_EQ(height, 8.0f * static_cast<float>(c.lines.size())) << c.text;
    }

    // An empty text is one line high and adds no line; spacing counts after every glyph.
    std::vector<WrappedLine> lines;
    float maxWidth = -1.0f;
    EXPECT_EQ(wrapFontText(font, "", &lines, maxWidth, 100, 0), 8.0f);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(maxWidth, 0.0f);
    EXPECT_EQ(wrapFontText(font, "ab cd", &lines, maxWidth, 30, 1), 16.0f);
    EXPECT_EQ(lineTexts("ab cd", lines), (std::vector<std::string>{"ab ", "cd"}));
    EXPECT_EQ(maxWidth, 27.0f);
}

class CanvasNatives : public test::GameNativeFixture {
protected:
    void SetUp() override {
        GameNativeFixture::SetUp();
        natives::registerRows(natives::levelNatives(), natives::levelNamedNatives());
        test::ClassBuilder builder("TestCanvas", test::scriptClass("Engine.Canvas"), test::package("Test"));
        builder.floatProperty("OutW").floatProperty("OutH");
        UClass* cls = builder.build();
        outW = cls->findProperty(Name("OutW"));
        outH = cls->findProperty(Name("OutH"));
        canvas = newObject(cls, test::package("Test"), Name("Canvas0"), 0);
        font = eightPixelFont();
        setScriptValueAt<UObject*>(*canvas, Canvas::Font, font);
        set(Canvas::ClipX, 640);
        set(Canvas::ClipY, 480);
        setScriptValueAt<uint8_t>(*canvas, Canvas::Style, 1);
        const uint8_t color[4] = {255, 51, 0, 7};
        for (uint64_t i = 0; i < 4; ++i)
            setScriptValueAt<uint8_t>(*canvas, Canvas::DrawColor + i, color[i]);
        canvasHost().canvas = &recorder;
    }
    void TearDown() override {
        canvasHost() = CanvasHost();
        GameNativeFixture::TearDown();
    }

    float get(uint64_t offset) const { return scriptValueAt<float>(*canvas, offset); }
    void set(uint64_t offset, float value) { setScriptValueAt<float>(*canvas, offset, value); }
    float out(const UProperty* property) const { return scriptValueAt<float>(*canvas, property->offset); }
    void setOut(float w, float h) {
        setScriptValueAt<float>(*canvas, outW->offset, w);
        setScriptValueAt<float>(*canvas, outH->offset, h);
    }
    // Runs the native with the text and the two out variables.
    void measure(int32_t number, const std::string& text) {
        call(canvas, number, Bytecode().stringConst(text).instance(outW).instance(outH).end(), nullptr);
    }
    // The origin of every tile drawn, in order.
    std::vector<std::pair<float, float>> tileOrigins() const {
        std::vector<std::pair<float, float>> out;
        for (const RecordingCanvas::Call& c : recorder.calls)
            if (c.kind == RecordingCanvas::Tile)
                out.emplace_back(c.values[0], c.values[1]);
        return out;
    }

    UObject* canvas = nullptr;
    UFont* font = nullptr;
    const UProperty* outW = nullptr;
    const UProperty* outH = nullptr;
    RecordingCanvas recorder;
};

TEST_F(CanvasNatives, WrappedExtentMeasuresAtTheClipWidthAndTruncatesTheCursor) {
    set(Canvas::ClipX, 30);
    struct Case {
        std::string text;
        float width;
        float height;
    };
    for (const Case& c : {Case{"", 0, 8}, Case{"ab cd", 24, 16}, Case{"abcdefgh", 64, 8}}) {
        setOut(-1, -1);
        measure(464, c.text);
        EXPECT_EQ(out(outW), c.width) << c.text;
        EXPECT_EQ(out(outH), c.height) << c.text;
    }
    // Half pixels of spacing: the outputs are whole.
    set(Canvas::SpaceX, 0.5f);
    measure(464, "abc");
    EXPECT_EQ(out(outW), 25.0f); // 3 * 8.5 = 25.5
    EXPECT_TRUE(recorder.calls.empty());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto [given, kept] : {std::pair{10.7f, 10.0f}, std::pair{-2.5f, -2.0f}, std::pair{1e30f, 1e30f}}) {
        set(Canvas::CurX, given);
        set(Canvas::CurY, -given);
        measure(464, "a");
        EXPECT_EQ(get(Canvas::CurX), kept);
        EXPECT_EQ(get(Canvas::CurY), -kept);
    }
    set(Canvas::CurX, nan);
    measure(464, "a");
    EXPECT_TRUE(std::isnan(get(Canvas::CurX)));

    // Without a font the outputs are 0 and the cursor is still truncated.
    setScriptValueAt<UObject*>(*canvas, Canvas::Font, test::makeObject<UTexture>("NotAFont"));
    set(Canvas::CurX, 3.9f);
    setOut(-1, -1);
    measure(464, "ab cd");
    EXPECT_EQ(out(outW), 0.0f);
    EXPECT_EQ(out(outH), 0.0f);
    EXPECT_EQ(get(Canvas::CurX), 3.0f);
}

TEST_F(CanvasNatives, WrappedTextDrawsEachLineAndMovesTheCursor) {
    set(Canvas::ClipX, 30);
    set(Canvas::OrgX, 100);
    set(Canvas::OrgY, 200);
    set(Canvas::CurX, 2);
    set(Canvas::CurY, 3);
    setScriptValueAt<uint8_t>(*canvas, Canvas::Style, 3);
    call(canvas, 465, Bytecode().stringConst("ab cd").end(), nullptr);
    // "ab " on the first line, "cd" 8 lower; the space has a glyph and is drawn too.
    EXPECT_EQ(tileOrigins(), (std::vector<std::pair<float, float>>{
                                 {102, 203}, {110, 203}, {118, 203}, {102, 211}, {110, 211}}));
    for (const RecordingCanvas::Call& c : recorder.calls) {
        EXPECT_EQ(c.style, 3);
        EXPECT_EQ(c.color.r, 1.0f);
        EXPECT_EQ(c.color.g, 0.2f);
        EXPECT_EQ(c.color.b, 0.0f);
        EXPECT_EQ(c.color.a, 1.0f);
    }
    // The new line (by default): CurX back to 0, CurY down by the text's height.
    EXPECT_EQ(get(Canvas::CurX), 0.0f);
    EXPECT_EQ(get(Canvas::CurY), 19.0f);
    EXPECT_EQ(get(Canvas::CurYL), 0.0f);

    // Styles past 4 draw as normal, which the font draws masked.
    recorder.calls.clear();
    setScriptValueAt<uint8_t>(*canvas, Canvas::Style, 9);
    call(canvas, 465, Bytecode().stringConst("a").end(), nullptr);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].style, 2);
}

TEST_F(CanvasNatives, WrappedTextWithoutANewLineContinuesTheLine) {
    call(canvas, 465, Bytecode().stringConst("ab").boolConst(false).end(), nullptr);
    EXPECT_EQ(get(Canvas::CurX), 16.0f);
    EXPECT_EQ(get(Canvas::CurYL), 8.0f);
    call(canvas, 465, Bytecode().stringConst("c|").boolConst(false).end(), nullptr);
    EXPECT_EQ(tileOrigins(), (std::vector<std::pair<float, float>>{{0, 0}, {8, 0}, {16, 0}, {24, 0}}));
    EXPECT_EQ(get(Canvas::CurX), 32.0f);
    EXPECT_EQ(get(Canvas::CurYL), 8.0f); // the line height is 'A''s, whatever '|' is
    call(canvas, 465, Bytecode().stringConst("").end(), nullptr);
    EXPECT_EQ(get(Canvas::CurX), 0.0f);
    EXPECT_EQ(get(Canvas::CurY), 8.0f);

    // Centred lines start half the spare clip width in.
    recorder.calls.clear();
    set(Canvas::ClipX, 100);
    setScriptValueAt<uint32_t>(*canvas, Canvas::bCenter, 1);
    call(canvas, 465, Bytecode().stringConst("ab").end(), nullptr);
    EXPECT_EQ(tileOrigins(), (std::vector<std::pair<float, float>>{{42, 8}, {50, 8}}));
}

TEST_F(CanvasNatives, StyleZeroLaysOutNothingButKeepsTheCursorRules) {
    setScriptValueAt<uint8_t>(*canvas, Canvas::Style, 0);
    set(Canvas::CurX, 5);
    set(Canvas::CurY, 7);
    set(Canvas::CurYL, -3);
    call(canvas, 465, Bytecode().stringConst("ab cd").boolConst(false).end(), nullptr);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(get(Canvas::CurX), 5.0f);
    EXPECT_EQ(get(Canvas::CurYL), 0.0f);
    set(Canvas::CurYL, 4);
    call(canvas, 465, Bytecode().stringConst("ab cd").end(), nullptr);
    EXPECT_EQ(get(Canvas::CurX), 0.0f);
    EXPECT_EQ(get(Canvas::CurY), 11.0f);

    // Without a font nothing happens, not even the line feed.
    setScriptValueAt<uint8_t>(*canvas, Canvas::Style, 1);
    setScriptValueAt<UObject*>(*canvas, Canvas::Font, nullptr);
    set(Canvas::CurX, 5);
    set(Canvas::CurYL, 4);
    call(canvas, 465, Bytecode().stringConst("ab").end(), nullptr);
    EXPECT_EQ(get(Canvas::CurX), 5.0f);
    EXPECT_EQ(get(Canvas::CurY), 11.0f);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(CanvasNatives, TilesDrawAtTheCursorAndAdvanceIt) {
    UTexture* texture = test::makeObject<UTexture>("Tile");
    auto tile = [&](int32_t number, UObject* tex, float w, float h, float u, float v, float ul, float vl) {
        call(canvas, number,
             Bytecode().objectConst(tex).floatConst(w).floatConst(h).floatConst(u).floatConst(v).floatConst(ul)
                 .floatConst(vl).end(),
             nullptr);
    };
    set(Canvas::OrgX, 10);
    set(Canvas::OrgY, 20);
    set(Canvas::CurX, 1);
    set(Canvas::CurY, 2);
    set(Canvas::SpaceX, 3);
    setScriptValueAt<uint8_t>(*canvas, Canvas::Style, 2);
    tile(466, texture, 16, 12, 4, 5, 6, 7);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].texture, texture);
    EXPECT_EQ(recorder.calls[0].values, (std::vector<float>{11, 22, 16, 12, 4, 5, 6, 7}));
    EXPECT_EQ(recorder.calls[0].style, 2);
    EXPECT_TRUE(recorder.calls[0].smooth);
    EXPECT_EQ(get(Canvas::CurX), 20.0f);
    EXPECT_EQ(get(Canvas::CurYL), 12.0f);

    setScriptValueAt<uint32_t>(*canvas, Canvas::bNoSmooth, 1);
    tile(466, texture, 4, 4, 0, 0, 4, 4);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_FALSE(recorder.calls[1].smooth);
    EXPECT_EQ(get(Canvas::CurYL), 12.0f);

    // Not a texture: nothing drawn and the cursor stays.
    tile(466, font, 16, 12, 0, 0, 1, 1);
    tile(466, nullptr, 16, 12, 0, 0, 1, 1);
    EXPECT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(get(Canvas::CurX), 27.0f);

    // Without a canvas the cursor still moves.
    canvasHost().canvas = nullptr;
    tile(466, texture, 16, 12, 0, 0, 1, 1);
    EXPECT_EQ(get(Canvas::CurX), 46.0f);
    EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(CanvasNatives, ClippedTilesAreCutToTheClipRectangle) {
    UTexture* texture = test::makeObject<UTexture>("Tile");
    set(Canvas::ClipX, 100);
    set(Canvas::ClipY, 50);
    set(Canvas::OrgX, 7);
    set(Canvas::SpaceX, 2);
    struct Case {
        float curX, curY, w, h, u, v, ul, vl;
        std::vector<float> drawn; // empty: nothing drawn
        float endX, endY, endYL;
    };
    const Case cases[] = {
        // Cut at the left: 10 of 20 pixels stay, the right half of the 64 texels.
        {-10, 0, 20, 8, 0, 0, 64, 16, {7, 0, 10, 8, 32, 0, 32, 16}, 12, 0, 8},
        // Cut at the top and at the bottom.
        {0, -4, 8, 8, 0, 0, 8, 8, {7, 0, 8, 4, 0, 4, 8, 4}, 10, 0, 4},
        {0, 40, 8, 20, 0, 0, 8, 40, {7, 40, 8, 10, 0, 0, 8, 20}, 10, 40, 10},
        // Cut at the right: 20 of 40 pixels, the texel span halved.
        {80, 0, 40, 8, 0, 0, 64, 8, {87, 0, 20, 8, 0, 0, 32, 8}, 102, 0, 8},
        // Wholly right of the clip: not drawn, the cursor to the clip edge plus the spacing.
        {130, 0, 20, 8, 0, 0, 64, 8, {}, 102, 0, 8},
        // Wholly left of it: the cursor resets to 0 and moves by the (negative) rest.
        {-30, 0, 20, 8, 0, 0, 64, 8, {}, -8, 0, 8},
    };
    for (const Case& c : cases) {
        recorder.calls.clear();
        set(Canvas::CurX, c.curX);
        set(Canvas::CurY, c.curY);
        set(Canvas::CurYL, 0);
        call(canvas, 468,
             Bytecode().objectConst(texture).floatConst(c.w).floatConst(c.h).floatConst(c.u).floatConst(c.v)
                 .floatConst(c.ul).floatConst(c.vl).end(),
             nullptr);
        if (c.drawn.empty()) {
            EXPECT_TRUE(recorder.calls.empty()) << c.curX;
        } else {
            ASSERT_EQ(recorder.calls.size(), 1u) << c.curX;
            EXPECT_EQ(recorder.calls[0].values, c.drawn) << c.curX;
        }
        EXPECT_EQ(get(Canvas::CurX), c.endX) << c.curX;
        EXPECT_EQ(get(Canvas::CurY), c.endY) << c.curX;
        EXPECT_EQ(get(Canvas::CurYL), c.endYL) << c.curX;
    }

    // No size, no tile: nothing at all.
    set(Canvas::CurX, -10);
    recorder.calls.clear();
    call(canvas, 468,
         Bytecode().objectConst(texture).floatConst(0).floatConst(8).floatConst(0).floatConst(0).floatConst(8)
             .floatConst(8).end(),
         nullptr);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(get(Canvas::CurX), -10.0f);
}

TEST_F(CanvasNatives, ClippedTextAndUnwrappedExtent) {
    set(Canvas::OrgX, 10);
    set(Canvas::OrgY, 20);
    set(Canvas::CurX, 5);
    set(Canvas::CurY, 6);
    set(Canvas::ClipX, 30);
    set(Canvas::SpaceX, 1);
    call(canvas, 469, Bytecode().stringConst("ab cd").end(), nullptr);
    ASSERT_EQ(recorder.calls.size(), 7u);
    EXPECT_EQ(recorder.calls.front().kind, RecordingCanvas::SetClip);
    EXPECT_EQ(recorder.calls.front().values, (std::vector<float>{10, 20, 30, 480}));
    EXPECT_EQ(recorder.calls.back().kind, RecordingCanvas::ClearClip);
    // One line, past the clip width; the spacing after each glyph.
    EXPECT_EQ(recorder.calls[5].values[0], 15.0f + 4 * 9);
    EXPECT_EQ(recorder.calls[5].values[1], 26.0f);
    EXPECT_EQ(get(Canvas::CurX), 5.0f);
    EXPECT_EQ(get(Canvas::CurY), 6.0f);

    // 470: glyph widths without spacing, the tallest glyph; byte 200 is read unsigned, byte 255 has no glyph.
    setOut(-1, -1);
    measure(470, "a|\xC8\xFF");
    EXPECT_EQ(out(outW), 8.0f + 8 + 5);
    EXPECT_EQ(out(outH), 12.0f);
    measure(470, "");
    EXPECT_EQ(out(outW), 0.0f);
    EXPECT_EQ(out(outH), 0.0f);
    setScriptValueAt<UObject*>(*canvas, Canvas::Font, nullptr);
    setOut(-1, -1);
    measure(470, "ab");
    EXPECT_EQ(out(outW), -1.0f);
    EXPECT_EQ(out(outH), -1.0f);
}

TEST_F(CanvasNatives, TheHostDrawsActorsAndViewsAndHoldsTheClipboard) {
    UObject* actor = make("Engine.Actor");
    std::vector<std::string> seen;
    canvasHost().drawActor = [&](UObject* drawn, bool flag) {
        seen.push_back(std::string(drawn == actor ? "actor" : "other") + (flag ? " flag" : "") +
                       (scriptBoolAt(*drawn, offsets::Actor::bHidden) ? " hidden" : " shown"));
    };
    setScriptValueAt<uint32_t>(*actor, offsets::Actor::bHidden, 0);
    call(canvas, 467, Bytecode().objectConst(actor).boolConst(true).end(), nullptr);
    EXPECT_TRUE(scriptBoolAt(*actor, offsets::Actor::bHidden));
    call(canvas, 471,
         Bytecode().objectConst(actor).boolConst(false).intConst(1).intConst(2).intConst(3).intConst(4)
             .boolConst(true).end(),
         nullptr);
    call(canvas, 467, Bytecode().none().boolConst(true).end(), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"actor shown", "actor flag shown"}));

    // Without the host's callback the actor still ends hidden.
    canvasHost().drawActor = nullptr;
    setScriptValueAt<uint32_t>(*actor, offsets::Actor::bHidden, 0);
    call(canvas, 467, Bytecode().objectConst(actor).boolConst(false).end(), nullptr);
    EXPECT_TRUE(scriptBoolAt(*actor, offsets::Actor::bHidden));

    std::string view;
    canvasHost().drawView = [&](int32_t x, int32_t y, int32_t w, int32_t h, UObject* a, const Vector& at,
                                const Rotator& r, float fov, bool flag) {
        view = std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h) +
               (a == actor ? " actor " : " ? ") + std::to_string(at.z) + " " + std::to_string(r.roll) + " " +
               std::to_string(fov) + (flag ? " flag" : "");
    };
    call(canvas, 480,
         Bytecode().intConst(1).intConst(2).intConst(3).intConst(4).objectConst(actor).vectorConst(0, 0, 5)
             .rotatorConst(0, 0, 7).end(),
         nullptr);
    EXPECT_EQ(view, "1 2 3 4 actor 5.000000 7 90.000000 flag");
    call(canvas, 480,
         Bytecode().intConst(1).intConst(2).intConst(3).intConst(4).objectConst(actor).vectorConst(0, 0, 5)
             .rotatorConst(0, 0, 7).intConst(60).boolConst(false).end(),
         nullptr);
    EXPECT_EQ(view, "1 2 3 4 actor 5.000000 7 60.000000");

    const NativeFunction paste = vmNameRecords().nativesByName.at("playerpawn.pastefromclipboard");
    const NativeFunction copy = vmNameRecords().nativesByName.at("playerpawn.copytoclipboard");
    std::string pasted = "stale";
    callFunction(actor, paste, Bytecode().end(), &pasted);
    EXPECT_EQ(pasted, "");
    callFunction(actor, copy, Bytecode().stringConst("lost").end(), nullptr);
    std::string clipboard;
    canvasHost().copyToClipboard = [&](const std::string& text) { clipboard = text; };
    canvasHost().pasteFromClipboard = [&] { return clipboard + "!"; };
    callFunction(actor, copy, Bytecode().stringConst("kept").end(), nullptr);
    callFunction(actor, paste, Bytecode().end(), &pasted);
    EXPECT_EQ(pasted, "kept!");
}

} // namespace
} // namespace hv
