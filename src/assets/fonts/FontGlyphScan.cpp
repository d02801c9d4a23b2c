// The glyph scan over a font image framed by index 255.
#include "assets/fonts/FontGlyphScan.h"

#include "package/resources/MipMap.h"

#include <algorithm>

namespace hv::compiler {

namespace {

constexpr uint8_t frame = 255;
constexpr int firstCell = 32;

// Cells for codes 160 to 255; below 128 a code is its own cell, 128 to 159 have none.
constexpr uint8_t upperCells[96] = {
    0,   173, 184, 156, 207, 190, 124, 245, 0,   184, 166, 174, 170, 196, 169, 238, //
    248, 241, 253, 252, 239, 230, 244, 250, 247, 251, 248, 175, 172, 171, 243, 168, //
    183, 181, 182, 199, 142, 143, 146, 128, 212, 144, 210, 211, 222, 214, 215, 216, //
    209, 165, 227, 224, 226, 229, 153, 158, 157, 235, 233, 234, 154, 237, 231, 225, //
    133, 160, 131, 196, 132, 134, 145, 135, 138, 130, 136, 137, 141, 161, 140, 139, //
    208, 164, 149, 162, 147, 228, 148, 246, 155, 151, 163, 150, 129, 236, 232, 152};

// The pixels addressed y × W + x over the whole byte vector, so that a walk off the right edge goes on
// in the next row. A pixel past the bytes held is no frame.
class FramePixels {
public:
    explicit FramePixels(const MipMap& mip) : data_(mip.data), width_(mip.uSize) {}
    bool held(uint64_t x, uint64_t y) const { return y * width_ + x < data_.size(); }
    bool isFrame(uint64_t x, uint64_t y) const { return held(x, y) && data_[y * width_ + x] == frame; }

private:
    const std::vector<uint8_t>& data_;
    uint64_t width_;
};

} // namespace

uint8_t fontCellOfCode(uint8_t code) {
    if (code < 128)
        return code;
    return code < 160 ? 0 : upperCells[code - 160];
}

std::array<FontGlyph, 256> scanFontGlyphs(const MipMap& mip) {
    const FramePixels pixels(mip);
    std::array<FontGlyph, 256> cells{};
    int next = firstCell;
    uint64_t y = 0;
    while (y < mip.vSize && next < 256) {
        uint64_t x = 0;
        while (x < mip.uSize && !pixels.isFrame(x, y))
            ++x;
        if (x == mip.uSize) {
            ++y;
            continue;
        }
        uint64_t tallest = 0;
        while (next < 256) {
            // Along the top line to the top-right corner, the first frame pixel with frame below it.
            uint64_t right = x + 1;
            while (pixels.isFrame(right, y) && !pixels.isFrame(right, y + 1))
                ++right;
            if (!pixels.isFrame(right, y))
                break;
            // Down the left line to the bottom-left corner, the first row with frame right of it.
            uint64_t bottom = y + 1;
            while (pixels.isFrame(x, bottom) && !pixels.isFrame(x + 1, bottom))
                ++bottom;
            if (!pixels.isFrame(x, bottom))
                break;
            const uint64_t height = bottom - y - 1;
            cells[size_t(next++)] = {int32_t(x + 1), int32_t(y + 1), int32_t(right - x - 1), int32_t(height)};
            tallest = std::max(tallest, height);
            x = right;
        }
        y += tallest + 1;
    }
    std::array<FontGlyph, 256> glyphs{};
    for (int code = 0; code < 256; ++code)
        glyphs[size_t(code)] = cells[fontCellOfCode(uint8_t(code))];
    return glyphs;
}

} // namespace hv::compiler
