// Drawing a scale window: the bar, the ticks, then the thumb with its caps.
#include "extension/widgets/UScaleWindow.h"

#include "core/ScriptValues.h"
#include "extension/WindowResources.h"
#include "extension/gc/UGC.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::extension {

namespace s = offsets::ScaleWindow;
namespace g = offsets::GC;

namespace {

// Draws a scale in layers: the background, the bar, the ticks and last the thumb, so that the
// thumb covers the ticks. Layout runs first and leaves the rectangles in script properties, from
// which the drawing code reads them. The bar and the thumb share one routine that peels a border
// and two end caps off the rectangle and fills the rest with the texture. The drawing context is
// shared by all layers and set back from the window after each part or tick.
float floatAt(const UWindow& window, std::uint64_t offset) {
    return scriptValueAt<float>(window, offset);
}

} // namespace

TickRange UScaleWindow::tickRange() const {
    const bool ends = scriptBoolAt(*this, s::bDrawEndTicks);
    // The end is exclusive. With 5 positions the ticks are 0 to 4, or 1 to 3 without the end
    // ticks. Span mode adds one, since its ticks mark the borders of the cells: 0 to 5.
    return {ends ? 0 : 1, int64_t{positionCount()} + (spanMode() ? 1 : 0) - (ends ? 0 : 1)};
}

void UScaleWindow::drawPart(UObject* gcObject, UObject* texture, bool repeat, uint8_t style,
                            const Color& colour, float x, float y, float w, float h, float border,
                            const Color& borderColour, UObject* preCap, UObject* postCap) {
    auto* gc = dynamic_cast<UGC*>(gcObject);
    if (!gc)
        return;
    gc->setStyle(style);
    if (border > 0.0f) {
        // Only the box needs a pattern; the rectangle is inset by the border either way, so a
        // border of 2 turns a width of 100 into 96.
        if (UObject* pattern = scriptValueAt<UObject*>(*this, s::borderPattern)) {
            setScriptValueAt(*gc, g::tileColor, borderColour);
            gc->drawBox(pattern, x, y, w, h, border);
        }
        x += border;
        y += border;
        w -= 2.0f * border;
        h -= 2.0f * border;
    }
    // The tint is set after the border is drawn, since the border puts its own colour in the same
    // property.
    setScriptValueAt(*gc, g::tileColor, colour);
    const bool vertical = isVertical();
    const float preCapW = floatAt(*this, s::preCapW);
    const float preCapH = floatAt(*this, s::preCapH);
    const float preX = floatAt(*this, s::preCapXOff);
    const float preY = floatAt(*this, s::preCapYOff);
    // Caps need a positive size of their own and some room left over; otherwise the body takes
    // their place.
    if (preCap && preCapW > 0.0f && preCapH > 0.0f && w > 0.0f && h > 0.0f) {
        if (vertical) {
            // The drawn piece is limited to what the texture holds beyond its offset: a texture 16
            // high with offset 10 gives at most 6. The body still moves on by the full cap height.
            const float capHeight = std::min(textureHeight(preCap) - preY, preCapH);
            if (capHeight > 0.0f)
                gc->drawTexture(preCap, x, y, preCapW, capHeight, preX, preY);
            h -= preCapH;
            y += preCapH;
        } else {
            const float capWidth = std::min(textureWidth(preCap) - preX, preCapW);
            if (capWidth > 0.0f)
                gc->drawTexture(preCap, x, y, capWidth, preCapH, preX, preY);
            w -= preCapW;
            x += preCapW;
        }
    }
    const float postCapW = floatAt(*this, s::postCapW);
    const float postCapH = floatAt(*this, s::postCapH);
    const float postX = floatAt(*this, s::postCapXOff);
    const float postY = floatAt(*this, s::postCapYOff);
    // The room is tested again because the first cap may have used it up.
    if (postCap && postCapW > 0.0f && postCapH > 0.0f && w > 0.0f && h > 0.0f) {
        if (vertical) {
            const float capHeight = std::min(textureHeight(postCap) - postY, postCapH);
            // Placed back from the far end by the full cap height, even if the texture supplies
            // less. Only the height shrinks afterwards, as the body's start stays put.
            if (capHeight > 0.0f)
                gc->drawTexture(postCap, x, y + h - postCapH, postCapW, capHeight, postX, postY);
            h -= postCapH;
        } else {
            const float capWidth = std::min(textureWidth(postCap) - postX, postCapW);
            if (capWidth > 0.0f)
                gc->drawTexture(postCap, x + w - postCapW, y, capWidth, postCapH, postX, postY);
            w -= postCapW;
        }
    }
    if (texture && w > 0.0f && h > 0.0f) {
        // Without repeat the body is cut to one texture length along the axis, starting right
        // after the first cap. The size across the axis is left alone.
        if (!repeat) {
            if (vertical)
                h = std::min(h, textureHeight(texture));
            else
                w = std::min(w, textureWidth(texture));
        }
        if (w > 0.0f && h > 0.0f)
            gc->drawTexture(texture, x, y, w, h, 0.0f, 0.0f);
    }
    // No path returns between setStyle and here, so each part hands the context back without its
    // style and tint.
    gc->resetFromWindow(this, gc->originX, gc->originY);
}

void UScaleWindow::drawTicks(UObject* gcObject) {
    auto* gc = dynamic_cast<UGC*>(gcObject);
    UObject* tick = scriptValueAt<UObject*>(*this, s::tickTexture);
    if (!gc || !tick)
        return;
    const bool vertical = isVertical();
    const float tickW = floatAt(*this, s::tickW);
    const float tickH = floatAt(*this, s::tickH);
    const auto style = scriptValueAt<uint8_t>(*this, s::tickStyle);
    const auto colour = scriptValueAt<Color>(*this, s::tickColor);
    const TickRange range = tickRange();
    for (int64_t i = range.first; i < range.end; ++i) {
        const float c = positionToCoord(i);
        // Style and tint are set anew for each tick because the reset at the end of the loop
        // follows every one.
        gc->setStyle(style);
        setScriptValueAt(*gc, g::tileColor, colour);
        if (!vertical && tickW != 0.0f) {
            // The width is limited to the texture, but centring uses the full tick width.
            // Truncation keeps the shift whole: a width of 5 at coordinate 50 starts at 48.
            const float w = std::min(textureWidth(tick), tickW);
            if (w > 0.0f && tickH > 0.0f)
                gc->drawTexture(tick, c - std::trunc(0.5f * tickW), floatAt(*this, s::tickY), w, tickH, 0.0f,
                                0.0f);
        } else if (vertical && tickH != 0.0f) {
            // The same rule turned by a quarter: the height is limited and centred, and tickX
            // fixes the place across.
            const float h = std::min(textureHeight(tick), tickH);
            if (tickW > 0.0f && h > 0.0f)
                gc->drawTexture(tick, floatAt(*this, s::tickX), c - std::trunc(0.5f * tickH), tickW, h, 0.0f,
                                0.0f);
        }
        gc->resetFromWindow(this, gc->originX, gc->originY);
    }
}

void UScaleWindow::draw(UObject* gc) {
    drawBackground(gc);
    // Must come before the parts below, whose arguments are read from the properties as they stand
    // after this call.
    layoutScale();
    drawPart(gc, scriptValueAt<UObject*>(*this, s::scaleTexture), scriptBoolAt(*this, s::bRepeatScaleTexture),
             scriptValueAt<uint8_t>(*this, s::scaleStyle), scriptValueAt<Color>(*this, s::scaleColor),
             floatAt(*this, s::scaleX), floatAt(*this, s::scaleY), floatAt(*this, s::scaleW),
             floatAt(*this, s::scaleH), floatAt(*this, s::scaleBorderSize),
             scriptValueAt<Color>(*this, s::scaleBorderColor), nullptr, nullptr);
    drawTicks(gc);
    // Unlike the bar, the thumb passes its cap textures.
    drawPart(gc, scriptValueAt<UObject*>(*this, s::thumbTexture), scriptBoolAt(*this, s::bRepeatThumbTexture),
             scriptValueAt<uint8_t>(*this, s::thumbStyle), scriptValueAt<Color>(*this, s::thumbColor),
             floatAt(*this, s::thumbX), floatAt(*this, s::thumbY), floatAt(*this, s::thumbW),
             floatAt(*this, s::thumbH), floatAt(*this, s::thumbBorderSize),
             scriptValueAt<Color>(*this, s::thumbBorderColor),
             scriptValueAt<UObject*>(*this, s::preCapTexture),
             scriptValueAt<UObject*>(*this, s::postCapTexture));
    sendDrawWindow(gc);
}

} // namespace hv::extension
