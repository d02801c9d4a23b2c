#pragma once

#include "assets/images/ImageFile.h"
#include "package/resources/UFont.h"

#include <array>

namespace hv::test {

// A 256 × 256 font image with the cells of codes 32 to 127: sixteen to a row, each an interior of 8 × 12
// texels (values 1 to 200, never 0 or 255) inside a frame of index 255 that it shares with its neighbours.
inline compiler::Image framedFontImage() {
    compiler::Image image;
    image.width = image.height = 256;
    image.pixels.assign(256 * 256, 0);
    for (uint32_t j = 0; j < 256; ++j)
        image.palette[j] = (j * 7 & 0xFF) | (j * 13 & 0xFF) << 8 | (j * 29 & 0xFF) << 16 | 0xFF000000u;
    for (uint32_t k = 0; k < 96; ++k) {
        const uint32_t left = 9 * (k % 16), top = 13 * (k / 16);
        for (uint32_t y = top; y <= top + 13; ++y)
            for (uint32_t x = left; x <= left + 9; ++x) {
                const bool frame = y == top || y == top + 13 || x == left || x == left + 9;
                image.pixels[y * 256 + x] = frame ? 255 : uint8_t(1 + (k + x + y) % 200);
            }
    }
    return image;
}

// The glyph the image above holds for each code: codes 32 to 127 their cell, every other code none
// (codes above 159 whose cell lies in 32 to 127, such as 166, share that cell's glyph).
inline FontGlyph framedFontGlyph(uint32_t cell) {
    if (cell < 32 || cell > 127)
        return {};
    const uint32_t k = cell - 32;
    return {int32_t(1 + 9 * (k % 16)), int32_t(1 + 13 * (k / 16)), 8, 12};
}

} // namespace hv::test
