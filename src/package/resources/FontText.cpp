/*
 * Finds the glyph of a character on a font's pages, and measures and draws a single run of text
 * with it. Measuring and drawing advance by the same rule, glyph width plus spacing, and both pass
 * over characters without a glyph, so a change to one must be made to the other.
 */
#include "package/ExportObjects.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"

namespace hv {

const FontGlyph* UFont::glyph(const UFont* font, uint8_t character, UTexture** texture) {
    if (font == nullptr || font->pages.empty() || font->charsPerPage == 0)
        return nullptr;
    // With 64 characters per page, 'A' (65) is glyph 1 of page 1. The test above keeps the divisor
    // from being 0.
    uint32_t pageIndex = character / font->charsPerPage;
    uint32_t index = character % font->charsPerPage;
    if (pageIndex >= font->pages.size())
        return nullptr;
    const FontPage& page = font->pages[pageIndex];
    if (index >= page.glyphs.size())
        return nullptr;
    // The page texture is loaded only for callers that ask for it, so measuring text loads none.
    if (texture != nullptr) {
        preloadObject(page.texture);
        *texture = page.texture;
    }
    return &page.glyphs[index];
}

float UFont::textWidth(const UFont* font, size_t length, const uint8_t* text, float spacing) {
    float width = 0.0f;
    for (size_t i = 0; i < length; ++i) {
        // Spacing also follows the last glyph: two glyphs 8 wide with spacing 1 measure 18.
        if (const FontGlyph* g = glyph(font, text[i]))
            width += static_cast<float>(g->width) + spacing;
    }
    return width;
}

float UFont::lineHeight(const UFont* font) {
    const FontGlyph* g = glyph(font, 'A');
    if (g == nullptr)
        g = glyph(font, ' ');
    return g != nullptr ? static_cast<float>(g->height) : 0.0f;
}

void UFont::drawText(Canvas2D& canvas, const UFont* font, size_t length, const uint8_t* text, uint8_t style,
                     float x, float y, CanvasColor color, float spacing) {
    // Glyph pages are drawn masked whenever the caller asks for a normal draw.
    uint8_t tileStyle = style == 1 ? 2 : style;
    float penX = x;
    for (size_t i = 0; i < length; ++i) {
        UTexture* texture = nullptr;
        const FontGlyph* g = glyph(font, text[i], &texture);
        if (g == nullptr)
            continue;
        // A glyph with no area or no texture draws nothing but still moves the pen.
        if (texture != nullptr && g->width > 0 && g->height > 0) {
            float w = static_cast<float>(g->width);
            float h = static_cast<float>(g->height);
            canvas.drawTile(texture, tileStyle, false, penX, y, w, h, static_cast<float>(g->x),
                            static_cast<float>(g->y), w, h, color);
        }
        penX += static_cast<float>(g->width) + spacing;
    }
}

} // namespace hv
