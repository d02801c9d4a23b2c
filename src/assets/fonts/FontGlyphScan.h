#pragma once

#include "package/resources/UFont.h"

#include <array>
#include <cstdint>

namespace hv {
struct MipMap;
}

// Font images hold each glyph in a cell framed by palette index 255. The scan finds the cells in reading
// order, numbering them from 32, and hands out one rectangle per character code.
namespace hv::compiler {

// The number of the scanned cell that holds the glyph of a character code; 0 for no glyph. Above 127 the
// image keeps its glyphs in another order than the codes, and some codes share a cell.
uint8_t fontCellOfCode(uint8_t code);

// The 256 glyph rectangles of the image, indexed by character code; (0, 0, 0, 0) where there is none.
std::array<FontGlyph, 256> scanFontGlyphs(const MipMap& mip);

} // namespace hv::compiler
