// Drawing a one-page font's frames back into its page image, and proving they scan to its glyphs.
#include "assets/fonts/FontGlyphScan.h"
#include "assets/fonts/GlyphGrid.h"
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureExport.h"

#include "package/resources/MipMap.h"

#include <algorithm>

namespace hv::compiler {

namespace {

// The font import takes this index as the border of a glyph cell, so it must not occur in the
// glyphs themselves.
constexpr uint8_t frameIndex = 255;

// Colour 255 around every frame box; false, drawing nothing, when a frame would leave the image.
bool drawFrames(Image& image, std::span<const GlyphFrame> frames) {
    const int64_t width = image.width, height = image.height;
    // The drawing below indexes the pixels without a check, so their number must match the
    // dimensions.
    if (image.pixels.size() != uint64_t(width) * uint64_t(height))
        return false;
    // All frames are checked before the first is drawn. x and y name the border's corner, and the
    // far border lies at x + width + 1: with x 0 and width 8 the borders are columns 0 and 9, so
    // the image must be at least 10 wide.
    for (const GlyphFrame& f : frames)
        if (f.x < 0 || f.y < 0 || f.width < 0 || f.height < 0 || f.x + f.width + 1 >= width ||
            f.y + f.height + 1 >= height)
            return false;
    const auto set = [&](int64_t x, int64_t y) { image.pixels[size_t(y * width + x)] = frameIndex; };
    for (const GlyphFrame& f : frames) {
        for (int64_t x = f.x; x <= f.x + f.width + 1; ++x) {
            set(x, f.y);
            set(x, f.y + f.height + 1);
        }
        for (int64_t y = f.y; y <= f.y + f.height + 1; ++y) {
            set(f.x, y);
            set(f.x + f.width + 1, y);
        }
    }
    return true;
}

bool sameRectangle(const FontGlyph& a, const FontGlyph& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

// An empty result means success. The image is changed in place, and when only the final comparison
// fails it already holds the drawn frames.
std::string frameFontImage(Image& image, std::span<const FontGlyph> glyphs) {
    // A pixel of this colour already in the page could not be told from a frame when the image is
    // scanned again.
    if (std::ranges::find(image.pixels, frameIndex) != image.pixels.end())
        return "font texture contains color 255";
    std::vector<GlyphFrame> frames;
    if (!buildGlyphGrid({image.width, image.height, image.pixels}, glyphs, frames) ||
        !drawFrames(image, frames))
        return "cannot reconstruct the glyph grid";
    MipMap framed;
    framed.uSize = image.width;
    framed.vSize = image.height;
    framed.data = image.pixels;
    // The scan returns 256 entries, so a font with any other number of glyphs fails the size test
    // below. That test also keeps std::equal from reading past the array.
    const std::array<FontGlyph, 256> rescanned = scanFontGlyphs(framed);
    if (glyphs.size() != rescanned.size() ||
        !std::equal(glyphs.begin(), glyphs.end(), rescanned.begin(), sameRectangle))
        return "reconstructed glyph grid does not rescan identically";
    return {};
}

} // namespace hv::compiler
