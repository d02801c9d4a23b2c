/*
 * Draws text with metacharacters through a graphics context. For a whole text, each line is laid
 * out, aligned and drawn before the next, and the layout's state carries bold and colour over. A
 * row laid out earlier is drawn alone from the state stored in it. Drawing and layout read
 * characters through the same readToCharacter, so both skip the same bytes.
 */
#include "core/ScriptValues.h"
#include "extension/gc/TextLayout.h"
#include "extension/gc/UGC.h"
#include "package/resources/UFont.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::extension {

namespace g = offsets::GC;

namespace {

// Half a difference as the GUI centres: cut toward zero, then halved toward zero. In float, so that a
// script's NaN or huge box never becomes an out-of-range integer.
float centringOffset(float difference) {
    // A difference of 7.8 gives 7, then 3.5, then 3; a difference of -3 gives -1.
    return std::trunc(std::trunc(difference) / 2.0f);
}

// Draws the glyphs of [start, end) from (left, top) in the state the text is in there; the tallest glyph,
// or the space height of the last font when none stood taller than 1.
float drawLineGlyphs(UGC& gc, const TextStyle& style, std::string_view text, size_t start, size_t end,
                     TextState state, float left, float top) {
    const UFont* normal = loadedFont(style.normalFont);
    const UFont* bold = loadedFont(style.boldFont);
    const UFont* lastFont = state.bold ? bold : normal;
    const bool parse = style.parseMetachars != 0;
    float height = 0.0f;
    end = std::min(end, text.size());
    for (size_t p = start; p < end;) {
        // Cleared for each character, so "|&" marks only the one that follows it.
        state.underline = 0;
        const size_t i = readToCharacter(text, p, end, parse, style.colour, state);
        if (i >= end)
            break;
        const auto c = static_cast<uint8_t>(text[i]);
        if (c == 0)
            break;
        p = i + 1;
        const UFont* font = state.bold ? bold : normal;
        // Set before the skip below, so a line holding only a newline still takes its height from
        // the font in force there.
        lastFont = font;
        if (c == '\n' || !font)
            continue;
        const Color& colour = state.colourOverride ? state.colour : style.colour;
        UObject* fontObject = state.bold ? style.boldFont : style.normalFont;
        height = std::max(height, gc.drawGlyph(fontObject, c, colour, state.underline != 0, left, top));
        left += glyphAdvance(font, c);
    }
    if (height < 1.0f && lastFont) {
        const FontGlyph* space = UFont::glyph(lastFont, ' ');
        height = space ? static_cast<float>(space->height) : 0.0f;
    }
    return height;
}

} // namespace

void UGC::drawText(std::string_view text, float x, float y, float w, float h) {
    if (!drawEnabled())
        return;
    const TextStyle style = TextStyle::fromGC(*this);
    // A wrap of 0 means no wrapping, so a width below 1 does not wrap either. A width of 100.9
    // wraps at 100.
    const float wrap = scriptBoolAt(*this, g::bWordWrap) ? std::trunc(w) : 0.0f;
    pushClipRect(x + originX, y + originY, w, h);
    float top = y + originY;
    const uint8_t vAlign = scriptValueAt<uint8_t>(*this, g::VAlign);
    // These alignments need the height of the whole block before the first line is drawn, hence
    // the extra layout pass. With h 100 and a block 40 high, centring moves the top down by 30 and
    // bottom alignment by 60.
    if (vAlign == 1 || vAlign == 2) {
        float blockWidth = 0.0f;
        float blockHeight = 0.0f;
        measureTextBlock(style, text, wrap, blockWidth, blockHeight);
        top += vAlign == 1 ? centringOffset(h - blockHeight) : h - blockHeight;
    }
    const uint8_t hAlign = scriptValueAt<uint8_t>(*this, g::HAlign);
    TextState state;
    for (size_t p = 0;;) {
        const TextLine line = layoutTextLine(style, text, p, text.size(), state, wrap);
        if (!line.hasLine)
            break;
        float left = x + originX;
        if (hAlign == 1)
            left += centringOffset(w - line.width);
        else if (hAlign == 2)
            left += w - line.width;
        top += drawLineGlyphs(*this, style, text, line.start, line.end, state, left, top) + style.vSpacing;
        p = line.next;
        // Taken from the layout, since drawLineGlyphs works on its own copy of the state.
        state = line.state;
    }
    popClipRect();
}

// The row holds offsets, so `text` must be the one it was laid out from. No clip is pushed and no
// alignment applied here.
void UGC::drawTextRows(std::string_view text, const TextRow& row, float x, float y) {
    if (!drawEnabled())
        return;
    TextState state;
    state.bold = row.bold;
    state.colourOverride = row.colourOverride;
    state.colour = row.colour;
    drawLineGlyphs(*this, TextStyle::fromGC(*this), text, row.start, row.end, state, x + originX, y + originY);
}

void UGC::getTextExtent(std::string_view text, float& width, float& height, float wrapWidth) const {
    TextStyle::fromGC(*this).measure(text, wrapWidth, width, height);
}

} // namespace hv::extension
