#pragma once

#include "package/resources/UFont.h"

#include <cstdint>
#include <span>
#include <vector>

// Laying a one-page font's glyphs out again as cells framed by index 255, so that the glyph scan finds the
// same rectangles in the framed image. Cells missing between present ones get frames carved out of empty
// columns.
namespace hv::compiler {

// A page texture's size and texels, one byte each, top row first.
struct GlyphPage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::span<const uint8_t> texels;
};

// A cell's frame: its left column x, top row y, and the size of the interior inside the frame. Wide
// enough that no stored glyph rectangle overflows it.
struct GlyphFrame {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;
};

// Whether every texel of columns x0..x1 and rows y0..y1 (inclusive) is 0; true for an empty range inside
// the image, false for bounds outside it and for texels past the bytes held.
bool glyphRectEmpty(const GlyphPage& page, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

// Splits the gap between the frame columns a and b, in the row of cells with the top frame row `top` and
// interior height h, into `count` cells whose inner frame columns are empty columns; appends their frames
// on success, nothing otherwise.
bool splitGlyphRow(const GlyphPage& page, int64_t a, int64_t b, int64_t top, int64_t h, int64_t count,
                   std::vector<GlyphFrame>& frames);

// The frames of every cell from 32 up to the last present one, in cell order, appended to `frames`; true
// with none when no cell is present. False when cell 32 is missing, a present glyph has a negative size
// or a frame outside the page, or a gap cannot be framed.
bool buildGlyphGrid(const GlyphPage& page, std::span<const FontGlyph> glyphs,
                    std::vector<GlyphFrame>& frames);

} // namespace hv::compiler
