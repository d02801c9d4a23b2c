/*
 * Draws the tiles, solid rectangles, boxes, borders and glyphs of a graphics context on the host
 * canvas. The box, border and texture methods take positions relative to the origin, add originX
 * and originY, and read the colour, blend and smoothing from the context's script properties. They
 * then hand over to drawTile or drawSolidRect, which work in absolute units, cut to clipRect and
 * multiply by guiScale() as the last step before the canvas. Without a draw canvas, or with
 * drawing disabled, those two return early, so callers need no check of their own.
 */
#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/VirtualScreen.h"
#include "extension/gc/UGC.h"
#include "package/resources/UFont.h"
#include "package/resources/UTexture.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::extension {

namespace g = offsets::GC;

namespace {

// The texture underlines are drawn with.
UTexture* underlineTexture() {
    // The cast gives null when the object is no texture, and drawGlyph then leaves the underline
    // out.
    return dynamic_cast<UTexture*>(keptObject(guiState().underlineTexture, "Extension.Solid"));
}

Color tileColorOf(const UGC& gc) {
    return scriptValueAt<Color>(gc, g::tileColor);
}

} // namespace

// Maps a tw by th texel region onto a w by h box in absolute units, then cuts both alike. With x =
// 10, w = 20, tw = 40 and a clip edge at 15, sx is 2, tx grows by 10 and the box becomes 15 to 30,
// covering 30 texels.
void UGC::drawTile(UObject* texture, const Color& color, uint8_t blend, uint8_t smoothing, float x, float y, float w,
                   float h, float tx, float ty, float tw, float th) {
    Canvas2D* canvas = guiState().drawCanvas;
    // The negated comparisons refuse a NaN size as well as zero and negative ones, so the
    // divisions by w and h below are never by zero.
    if (!canvas || !(w > 0.0f) || !(h > 0.0f) || !drawEnabled())
        return;
    UTexture* loaded = loadedTexture(texture);
    if (!loaded)
        return;
    // Texels per unit come from the uncut size; taken after clipping they would squeeze the whole
    // region into the visible part.
    const float sx = tw / w;
    const float sy = th / h;
    // The far edges are fixed before x and y move to the clip edge, since x + w would afterwards
    // lie too far right.
    float x1 = std::min(clipRect.x1, x + w);
    float y1 = std::min(clipRect.y1, y + h);
    if (clipRect.x0 > x) {
        tx += (clipRect.x0 - x) * sx;
        x = clipRect.x0;
    }
    if (clipRect.y0 > y) {
        ty += (clipRect.y0 - y) * sy;
        y = clipRect.y0;
    }
    // The edges snap to whole units; the texel origin keeps the clipped amount only.
    x = std::floor(x);
    y = std::floor(y);
    x1 = std::floor(x1);
    y1 = std::floor(y1);
    // Written so that NaN draws nothing.
    if (!(x < x1) || !(y < y1))
        return;
    // Snapping is done in unscaled units, so the texel extents use the same unscaled width and
    // height while the canvas gets scaled ones.
    const float s = guiScale();
    canvas->drawTile(loaded, blend, smoothing != 0, x * s, y * s, (x1 - x) * s, (y1 - y) * s, tx, ty, (x1 - x) * sx,
                     (y1 - y) * sy, colorToFloats(color));
}

// Fills the part of the rectangle inside clipRect, without snapping its edges to whole units. NaN
// has to be refused up front: std::max and std::min as called here return their first argument
// when the second is NaN, so a NaN position would turn into the clip edge and fill the area.
void UGC::drawSolidRect(const Color& color, uint8_t blend, float x, float y, float w, float h) {
    Canvas2D* canvas = guiState().drawCanvas;
    if (!canvas || !drawEnabled() || std::isnan(x) || std::isnan(y) || std::isnan(w) || std::isnan(h))
        return;
    const float x0 = std::max(clipRect.x0, x);
    const float y0 = std::max(clipRect.y0, y);
    const float x1 = std::min(clipRect.x1, x + w);
    const float y1 = std::min(clipRect.y1, y + h);
    if (!(x0 < x1) || !(y0 < y1))
        return;
    const float s = guiScale();
    canvas->drawRect(blend, x0 * s, y0 * s, (x1 - x0) * s, (y1 - y0) * s, colorToFloats(color));
}

// The texel region has the size of the box, which gives one texel per unit.
void UGC::drawTexture(UObject* texture, float x, float y, float w, float h, float tx, float ty) {
    drawTile(texture, tileColorOf(*this), tileBlend(), tileSmoothing(), x + originX, y + originY, w, h, tx, ty, w, h);
}

void UGC::drawStretchedTexture(UObject* texture, float x, float y, float w, float h, float tx, float ty, float tw,
                               float th) {
    drawTile(texture, tileColorOf(*this), tileBlend(), tileSmoothing(), x + originX, y + originY, w, h, tx, ty, tw,
             th);
}

// The texture's own size serves as both box and texel region, so the icon is not stretched before
// guiScale().
void UGC::drawIcon(UObject* texture, float x, float y) {
    const float w = textureWidth(texture);
    const float h = textureHeight(texture);
    drawTile(texture, tileColorOf(*this), tileBlend(), tileSmoothing(), x + originX, y + originY, w, h, 0, 0, w, h);
}

// Top and bottom run the full width and the sides fit between them, so that no corner is blended
// twice. With w = 100, h = 50 and t = 2 the edges are two of 100 by 2 and two of 2 by 46. Once 2 *
// t reaches h the sides have no height left and are not drawn.
void UGC::drawBox(UObject* texture, float x, float y, float w, float h, float thickness) {
    const Color color = tileColorOf(*this);
    const uint8_t blend = tileBlend();
    x += originX;
    y += originY;
    const float t = thickness;
    const float edges[4][4] = {{x, y, w, t},
                               {x, y + h - t, w, t},
                               {x, y + t, t, h - 2 * t},
                               {x + w - t, y + t, t, h - 2 * t}};
    // An object that is no texture counts as none: solid edges.
    UTexture* tiled = loadedTexture(texture);
    const float tw = textureWidth(tiled);
    const float th = textureHeight(tiled);
    for (const auto& e : edges) {
        // With a texture, its whole area is stretched over each edge separately.
        if (tiled)
            drawTile(tiled, color, blend, tileSmoothing(), e[0], e[1], e[2], e[3], 0, 0, tw, th);
        else
            drawSolidRect(color, blend, e[0], e[1], e[2], e[3]);
    }
}

// Lays out a frame of nine textures. Each border band is as wide as the widest of its three
// textures: left widths of 8, 12 and 10 make a band of 12, and with an equal right band a 100 wide
// frame keeps 76 for the centre.
void UGC::drawBorders(const BorderTextures& t, float x, float y, float w, float h) {
    const Color color = tileColorOf(*this);
    const uint8_t blend = tileBlend();
    const uint8_t smoothing = tileSmoothing();
    x += originX;
    y += originY;
    const auto W = [](UObject* texture) { return textureWidth(texture); };
    const auto H = [](UObject* texture) { return textureHeight(texture); };
    const float left = std::max({W(t.left), W(t.topLeft), W(t.bottomLeft)});
    const float right = std::max({W(t.right), W(t.topRight), W(t.bottomRight)});
    const float top = std::max({H(t.top), H(t.topLeft), H(t.topRight)});
    const float bottom = std::max({H(t.bottom), H(t.bottomLeft), H(t.bottomRight)});
    // A frame smaller than its bands gets a zero inner size; drawTile then skips centre and edges,
    // while the corners are still drawn at full size and may overlap.
    const float iw = std::max(0.0f, w - left - right);
    const float ih = std::max(0.0f, h - top - bottom);
    const float ix = x + left;
    const float iy = y + top;
    const auto piece = [&](UObject* texture, float px, float py, float pw, float ph, float tw, float th) {
        if (texture)
            drawTile(texture, color, blend, smoothing, px, py, pw, ph, 0, 0, tw, th);
    };
    piece(t.centre, ix, iy, iw, ih, W(t.centre), H(t.centre));
    // The edges repeat one texel per unit; the corners keep their natural size.
    piece(t.top, ix, y, iw, H(t.top), iw, H(t.top));
    // Placed by its own height, not by the band's, so a texture thinner than the band stays flush
    // with the outer side.
    piece(t.bottom, ix, y + h - H(t.bottom), iw, H(t.bottom), iw, H(t.bottom));
    piece(t.left, x, iy, W(t.left), ih, W(t.left), ih);
    piece(t.right, x + w - W(t.right), iy, W(t.right), ih, W(t.right), ih);
    piece(t.topLeft, x, y, W(t.topLeft), H(t.topLeft), W(t.topLeft), H(t.topLeft));
    piece(t.topRight, x + w - W(t.topRight), y, W(t.topRight), H(t.topRight), W(t.topRight), H(t.topRight));
    piece(t.bottomLeft, x, y + h - H(t.bottomLeft), W(t.bottomLeft), H(t.bottomLeft), W(t.bottomLeft),
          H(t.bottomLeft));
    piece(t.bottomRight, x + w - W(t.bottomRight), y + h - H(t.bottomRight), W(t.bottomRight), H(t.bottomRight),
          W(t.bottomRight), H(t.bottomRight));
}

// Draws one character at an absolute position, without adding the origin, and returns the glyph's
// height. The height is returned even when clipping or a disabled context leaves nothing drawn; it
// is 0 without a font or glyph.
float UGC::drawGlyph(UObject* font, uint8_t character, const Color& color, bool underline, float x, float y) {
    const UFont* loaded = loadedFont(font);
    if (!loaded)
        return 0.0f;
    UTexture* page = nullptr;
    const FontGlyph* glyph = UFont::glyph(loaded, character, &page);
    const float gw = glyph ? static_cast<float>(glyph->width) : 0.0f;
    const float gh = glyph ? static_cast<float>(glyph->height) : 0.0f;
    // Cut in float: a script's NaN or huge position stays a float, never an out-of-range integer.
    const float gx = std::trunc(x + 0.1f);
    // The added 0.1 absorbs small rounding errors: 11.95 is cut to 12, while 11.8 is still cut to
    // 11.
    const float gy = std::trunc(y + 0.1f);
    if (page && gw > 0.0f && gh > 0.0f)
        drawTile(page, color, textBlend(), 0, gx, gy, gw, gh, static_cast<float>(glyph->x),
                 static_cast<float>(glyph->y), gw, gh);
    const float barHeight = scriptValueAt<float>(*this, g::underlineHeight);
    // The bar is one unit narrower than the glyph, so a glyph of width 1 or less gets none, nor
    // does a bar height of zero or below.
    if (underline && barHeight > 0.0f && gw - 1.0f > 0.0f) {
        if (UTexture* solid = underlineTexture()) {
            // The bar's top is measured up from the glyph's bottom: y = 20, height 12 and a
            // baseline offset of 3 put it at 29.
            const float uy = std::trunc(y + gh - scriptValueAt<float>(*this, g::baselineOffset) + 0.1f);
            drawTile(solid, color, textBlend(), 0, gx, uy, gw - 1.0f, barHeight, 0, 0, gw - 1.0f, barHeight);
        }
    }
    return gh;
}

} // namespace hv::extension
