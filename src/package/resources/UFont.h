#pragma once

#include "core/UObject.h"
#include "package/resources/Canvas2D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hv {

class UTexture;

// A glyph's rectangle on its page texture, in texels; (x, y) is the top-left corner.
struct FontGlyph {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct FontPage {
    UTexture* texture = nullptr; // not owned; may be null
    std::vector<FontGlyph> glyphs;
};

// A bitmap font: its characters are rectangles cut out of one or more texture pages. Character c (an
// unsigned byte) lives on page c / charsPerPage at index c % charsPerPage. The lookup and text functions
// take a font that may be null and never fail: what is missing draws or counts nothing.
class UFont : public UObject {
public:
    // The pages (texture and glyphs each), then charsPerPage; a stored 0 becomes the first page's glyph
    // count.
    void serialize(PackageReader& reader, Linker& linker) override;

    // The glyph of a character, or null. When `texture` is given and there is a glyph, it receives the
    // page's texture, loaded first.
    static const FontGlyph* glyph(const UFont* font, uint8_t character, UTexture** texture = nullptr);
    // The sum of width + spacing over every byte that has a glyph.
    static float textWidth(const UFont* font, size_t length, const uint8_t* text, float spacing);
    // The height of 'A', else of the space, else 0.
    static float lineHeight(const UFont* font);
    // Draws the text left to right from (x, y), the first glyph's top-left corner, one pixel per texel.
    // Style 1 is drawn as 2 (masked).
    static void drawText(Canvas2D& canvas, const UFont* font, size_t length, const uint8_t* text,
                         uint8_t style, float x, float y, CanvasColor color, float spacing);

    std::vector<FontPage> pages;
    uint32_t charsPerPage = 256;
};

} // namespace hv
