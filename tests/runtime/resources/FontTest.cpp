/*
 * Fonts are tested here in two ways: read from stored bytes, and built in memory to draw and
 * measure text. A byte's page is its value divided by the characters per page, and the remainder
 * is its index in that page's glyphs. Drawing and measuring both rest on this lookup, so the tests
 * use bytes on page edges, on missing glyphs and on pages without a texture. A recording canvas
 * captures the tiles, which lets the pen's path be checked without a renderer.
 */
#include "StoredResource.h"

#include "package/resources/UFont.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"
#include "support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using test::errorText;
using test::PackageBytes;
using test::RecordingCanvas;

TEST(FontStoredForm, PagesGlyphsAndAZeroCharsPerPage) {
    auto* texture = test::makeObject<UTexture>("Page");
    auto* palette = test::makeObject<UPalette>("NotATexture");
    // Object references count from 1 in this list: 1 is the texture and 2 the palette, while 0 is
    // no object.
    auto linker = test::storedFormLinker({"None"}, {texture, palette});

    PackageBytes bytes;
    // Two pages follow. The first has texture reference 1 and 96 glyphs, each stored as four
    // 32-bit integers: x, y, width and height.
    bytes.compact(2).compact(1).compact(96);
    for (int32_t i = 0; i < 96; ++i)
        bytes.i32(i).i32(-1).i32(3).i32(4);
    bytes.compact(2).compact(8);
    // The x values start at 100, so a glyph found on this page can't be mistaken for one from the
    // first page.
    for (int32_t i = 0; i < 8; ++i)
        bytes.i32(100 + i).i32(7).i32(5).i32(6);
    bytes.u32(0); // characters per page: the first page's glyph count

    auto* font = test::makeObject<UFont>("Font");
    EXPECT_EQ(test::readStored(*font, bytes.bytes(), *linker), bytes.size());
    EXPECT_EQ(font->charsPerPage, 96u);
    ASSERT_EQ(font->pages.size(), 2u);
    EXPECT_EQ(font->pages[0].texture, texture);
    EXPECT_EQ(font->pages[1].texture, nullptr); // a palette is no page texture

    // Byte 100 lives on page 1 at index 4.
    UTexture* page = texture;
    // 100 / 96 gives page 1 and 100 - 96 gives index 4, whose x is 100 + 4 = 104. The page
    // variable starts out as the texture, so the null checked below proves that the call overwrote
    // it.
    const FontGlyph* g = UFont::glyph(font, 100, &page);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->x, 104);
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(UFont::glyph(font, 95)->x, 95);
    EXPECT_EQ(UFont::glyph(font, 104), nullptr); // page 1 has 8 glyphs
}

TEST(FontStoredForm, BadCountsThrow) {
    auto linker = test::storedFormLinker({"None"});
    struct Case {
        std::vector<uint8_t> bytes;
        const char* error;
        // Pages still in the font after the error. A bad page count leaves none, whereas a bad
        // glyph count leaves the pages, with no glyphs in them.
        size_t pagesKept;
    } cases[] = {
        {PackageBytes().compact(-1).bytes(), "negative array count", 0},
        {PackageBytes().compact(2).compact(0).compact(0).compact(0).compact(-2).bytes(),
         "negative array count", 2},
        // 2^24 glyphs of 16 bytes each are refused before anything is allocated.
        {PackageBytes().compact(1).compact(0).compact(0x1000000).i32(1).bytes(),
         "read past end of package data", 1},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh font, or pages left by the previous failure would be counted.
        auto* font = test::makeObject<UFont>("Font");
        EXPECT_EQ(errorText([&] { test::readStored(*font, c.bytes, *linker); }), c.error);
        EXPECT_EQ(font->pages.size(), c.pagesKept);
        for (const FontPage& page : font->pages)
            EXPECT_TRUE(page.glyphs.empty());
    }

    // No pages and a stored 0: nothing to take the count from.
    auto* empty = test::makeObject<UFont>("Empty");
    test::readStored(*empty, PackageBytes().compact(0).u32(0).bytes(), *linker);
    EXPECT_EQ(empty->charsPerPage, 0u);
    EXPECT_EQ(UFont::glyph(empty, 0), nullptr);
}

// 64 characters per page: page 0 is empty, page 1 holds '@' (zero width) and 'A', page 2 has no texture,
// page 3 holds byte 200.
UFont* testFont(UTexture* first, UTexture* second) {
    // With 64 characters per page, '@' (64) is page 1 index 0, 'A' (65) is page 1 index 1, and 200
    // = 3 * 64 + 8 is page 3 index 8.
    auto* font = test::makeObject<UFont>("Text");
    font->charsPerPage = 64;
    font->pages.resize(4);
    font->pages[0].texture = first;
    font->pages[1] = {first, {{0, 0, 0, 8}, {10, 20, 7, 9}}};
    // These glyphs have a width but no texture, so a byte such as 150 (page 2, index 22) moves the
    // pen without drawing a tile.
    font->pages[2].glyphs.assign(64, {0, 0, 5, 5});
    font->pages[3].texture = second;
    font->pages[3].glyphs.resize(9);
    font->pages[3].glyphs[8] = {30, 40, 6, 7};
    return font;
}

TEST(FontText, DrawsGlyphTilesAndAdvancesThePen) {
    auto* first = test::makeObject<UTexture>("First");
    auto* second = test::makeObject<UTexture>("Second");
    UFont* font = testFont(first, second);
    // 'A', 'B' (no glyph), '@' (zero width), 150 (no texture), 200 (page 3), 'A'.
    const std::vector<uint8_t> text = {'A', 'B', '@', 150, 200, 'A'};

    RecordingCanvas canvas;
    // The pen starts at (100, 50), and the final argument adds 1 to the advance of every glyph
    // found: 'A' moves it 7 + 1 = 8.
    UFont::drawText(canvas, font, text.size(), text.data(), 1, 100, 50, {0.5f, 0, 0, 0.25f}, 1);
    ASSERT_EQ(canvas.calls.size(), 3u);
    // Pen: 100, 'A' → 108, 'B' stays, '@' → 109, 150 → 115, 200 → 122.
    EXPECT_EQ(canvas.calls[0].texture, first);
    // Values are the tile's screen x, y, width and height, then the same four for its area in the
    // texture.
    EXPECT_EQ(canvas.calls[0].values, (std::vector<float>{100, 50, 7, 9, 10, 20, 7, 9}));
    EXPECT_EQ(canvas.calls[1].texture, second);
    EXPECT_EQ(canvas.calls[1].values, (std::vector<float>{115, 50, 6, 7, 30, 40, 6, 7}));
    EXPECT_EQ(canvas.calls[2].values, (std::vector<float>{122, 50, 7, 9, 10, 20, 7, 9}));
    for (const RecordingCanvas::Call& tile : canvas.calls) {
        EXPECT_EQ(tile.kind, RecordingCanvas::Tile);
        EXPECT_EQ(tile.style, 2); // style 1 is drawn masked
        EXPECT_FALSE(tile.smooth);
        EXPECT_EQ(tile.color.r, 0.5f);
        EXPECT_EQ(tile.color.a, 0.25f);
    }
    // The sum is 30, the same distance the pen travels from 100 to 130. Glyphs that draw nothing
    // still count, but a byte without a glyph adds neither width nor spacing.
    EXPECT_EQ(UFont::textWidth(font, text.size(), text.data(), 1), 8 + 1 + 6 + 7 + 8);

    // Unlike style 1, these styles reach the canvas unchanged.
    for (auto [given, passed] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{3, 3}, std::pair{5, 5}}) {
        RecordingCanvas styled;
        UFont::drawText(styled, font, 1, text.data(), static_cast<uint8_t>(given), 0, 0, {}, 0);
        ASSERT_EQ(styled.calls.size(), 1u);
        EXPECT_EQ(styled.calls[0].style, passed);
    }

    RecordingCanvas none;
    UFont::drawText(none, nullptr, text.size(), text.data(), 1, 0, 0, {}, 1);
    EXPECT_TRUE(none.calls.empty());
    EXPECT_EQ(UFont::textWidth(nullptr, text.size(), text.data(), 1), 0.0f);
}

TEST(FontText, LineHeightFallsBackToTheSpace) {
    auto* font = test::makeObject<UFont>("Spaced");
    font->pages.resize(1);
    // 33 glyphs end at index 32, the space, so 'A' (65) has no glyph yet and the space's height of
    // 12 is used.
    font->pages[0].glyphs.resize(33);
    font->pages[0].glyphs[32] = {0, 0, 4, 12};
    EXPECT_EQ(UFont::lineHeight(font), 12.0f);
    // 66 glyphs are just enough to reach 'A', whose height of 14 now takes precedence over the
    // space's.
    font->pages[0].glyphs.resize(66);
    font->pages[0].glyphs[65] = {0, 0, 4, 14};
    EXPECT_EQ(UFont::lineHeight(font), 14.0f);
    font->pages.clear();
    EXPECT_EQ(UFont::lineHeight(font), 0.0f);
}

} // namespace
} // namespace hv
