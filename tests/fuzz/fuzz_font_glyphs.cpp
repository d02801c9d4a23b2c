// Font glyphs from arbitrary bytes. The first byte picks what is fed:
//   0: width and height (one byte each, 1 to 256) and pixels, as many as the input holds, through the glyph
//      scan; codes 0 to 31 and 128 to 160 must stay empty and codes sharing a cell get the same rectangle.
//   1: width and height, a glyph count byte, that many glyphs of four little-endian int32 and the pixels
//      (zero-padded to width × height) through the glyph grid, the frames and the rescan; a framed image
//      must hold colour 255 only where a frame was drawn.
//   2: the rest as a glyph list text through the factory's reader; the glyphs written back as the export
//      writes them must read back the same.
// A crash, leak, hang or broken invariant is a fault.
#include "assets/fonts/FontCommands.h"
#include "assets/fonts/FontGlyphScan.h"
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureExport.h"
#include "package/resources/MipMap.h"
#include "package/resources/UFont.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using hv::FontGlyph;

bool same(const FontGlyph& a, const FontGlyph& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int32_t int32() {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= uint32_t(byte()) << shift;
        return int32_t(value);
    }
};

void scan(Input& in) {
    hv::MipMap mip;
    mip.uSize = uint32_t(in.byte()) + 1;
    mip.vSize = uint32_t(in.byte()) + 1;
    mip.data.assign(in.data + in.at, in.data + in.size);
    const std::array<FontGlyph, 256> glyphs = hv::compiler::scanFontGlyphs(mip);
    for (int code = 0; code < 256; ++code) {
        const uint8_t cell = hv::compiler::fontCellOfCode(uint8_t(code));
        if (cell == 0 && !same(glyphs[size_t(code)], FontGlyph{}))
            std::abort();
        if (cell < 128 && cell >= 32 && !same(glyphs[size_t(code)], glyphs[cell]))
            std::abort();
    }
}

void frame(Input& in) {
    hv::compiler::Image image;
    image.width = uint32_t(in.byte()) + 1;
    image.height = uint32_t(in.byte()) + 1;
    std::vector<FontGlyph> glyphs(in.byte());
    for (FontGlyph& glyph : glyphs)
        glyph = {in.int32(), in.int32(), in.int32(), in.int32()};
    image.pixels.assign(size_t(image.width) * image.height, 0);
    for (uint8_t& pixel : image.pixels)
        pixel = in.byte();
    const std::vector<uint8_t> before = image.pixels;
    const std::string error = hv::compiler::frameFontImage(image, glyphs);
    if (!error.empty())
        return;
    for (size_t i = 0; i < before.size(); ++i)
        if (image.pixels[i] != before[i] && image.pixels[i] != 255)
            std::abort();
}

void glyphList(Input& in) {
    const std::string_view text(reinterpret_cast<const char*>(in.data + in.at), in.size - in.at);
    const std::vector<FontGlyph> glyphs = hv::compiler::readGlyphList(text);
    std::string written;
    for (const FontGlyph& g : glyphs)
        written += std::to_string(g.x) + " " + std::to_string(g.y) + " " + std::to_string(g.width) + " " +
                   std::to_string(g.height) + "\n";
    const std::vector<FontGlyph> again = hv::compiler::readGlyphList(written);
    if (again.size() != glyphs.size())
        std::abort();
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (!same(again[i], glyphs[i]))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    switch (in.byte() % 3) {
    case 0:
        scan(in);
        break;
    case 1:
        frame(in);
        break;
    default:
        glyphList(in);
        break;
    }
    return 0;
}
