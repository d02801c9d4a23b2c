// The scale window's geometry: the bar and its track, the thumb, the ticks, and positions along the track.
#include "extension/widgets/UScaleWindow.h"

#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "extension/WindowResources.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::extension {

namespace s = offsets::ScaleWindow;

namespace {

float floatAt(const UWindow& window, std::uint64_t offset) {
    return scriptValueAt<float>(window, offset);
}
UObject* objectAt(const UWindow& window, std::uint64_t offset) {
    return scriptValueAt<UObject*>(window, offset);
}

} // namespace

// A positive size wins; zero or a negative one falls back to the texture's width.
float sizeOrTextureWidth(float size, UObject* texture) {
    return size > 0.0f ? size : textureWidth(texture);
}
float sizeOrTextureHeight(float size, UObject* texture) {
    return size > 0.0f ? size : textureHeight(texture);
}

// The size depends only on the scale's own properties, so a size offered by the parent is ignored.
// Bar, thumb and tick are laid over each other, hence the maximum and not a sum: bar 16 with
// border 2 needs 20, thumb 10 and tick 8 need less, and a margin of 3 makes the width 26.
void UScaleWindow::parentRequestedPreferredSize(bool, float& width, bool, float& height) {
    const float scaleBorder = floatAt(*this, s::scaleBorderSize);
    const float thumbBorder = floatAt(*this, s::thumbBorderSize);
    UObject* bar = objectAt(*this, s::scaleTexture);
    UObject* thumb = objectAt(*this, s::thumbTexture);
    UObject* tick = objectAt(*this, s::tickTexture);
    width = 2.0f * floatAt(*this, s::marginWidth) +
            std::max({sizeOrTextureWidth(floatAt(*this, s::scaleWidth), bar) + 2.0f * scaleBorder,
                      sizeOrTextureWidth(floatAt(*this, s::ThumbWidth), thumb) + 2.0f * thumbBorder,
                      sizeOrTextureWidth(floatAt(*this, s::tickWidth), tick)});
    height = 2.0f * floatAt(*this, s::marginHeight) +
             std::max({sizeOrTextureHeight(floatAt(*this, s::scaleHeight), bar) + 2.0f * scaleBorder,
                       sizeOrTextureHeight(floatAt(*this, s::ThumbHeight), thumb) + 2.0f * thumbBorder,
                       sizeOrTextureHeight(floatAt(*this, s::tickHeight), tick)});
}

void UScaleWindow::configurationChanged() {
    layoutScale();
    UWindow::configurationChanged();
}

float UScaleWindow::thumbStart() const {
    return floatAt(*this, isVertical() ? s::thumbY : s::thumbX);
}
float UScaleWindow::thumbLength() const {
    return floatAt(*this, isVertical() ? s::thumbH : s::thumbW);
}

// Turns a position into a pixel coordinate along the track: the thumb's centre normally, its
// leading edge in span mode. With a track from 10 to 110 and 11 positions, position 3 gives 100 *
// 3 / 10 + 10 = 40.
float UScaleWindow::positionToCoord(int64_t p) const {
    const float start = floatAt(*this, s::absStartScale);
    float length = floatAt(*this, s::absEndScale) - start;
    const int64_t count = positionCount();
    int64_t n = count - 1;
    if (spanMode()) {
        // In span mode the thumb takes up part of the track, so only the rest is left to travel.
        // Track 0 to 99, 20 positions, span 5 and thumb 25 leave 75 pixels for 15 steps; position
        // 15 starts at 75 and the thumb ends exactly at 99.
        length = length + 1.0f - thumbLength();
        n = count - span();
    }
    // A scale with one position or none, or a span covering everything, has no steps to divide by.
    const float divisor = n <= 0 ? 1.0f : static_cast<float>(n);
    return std::trunc(length * static_cast<float>(p) / divisor + start + 0.5f);
}

// Works from the outside in: the bar is placed first, the track's ends follow from it, and the
// thumb and ticks come last. The bar and tick sizes are stored for later readers.
void UScaleWindow::layoutScale() {
    const float windowWidth = width();
    const float windowHeight = height();
    const float border = floatAt(*this, s::scaleBorderSize);
    UObject* texture = objectAt(*this, s::scaleTexture);
    float barWidth = sizeOrTextureWidth(floatAt(*this, s::scaleWidth), texture) + 2.0f * border;
    float barHeight = sizeOrTextureHeight(floatAt(*this, s::scaleHeight), texture) + 2.0f * border;
    const bool vertical = isVertical();
    // Stretching affects only the axis the scale runs along, and its result already includes the
    // border.
    if (scriptBoolAt(*this, s::bStretchScale)) {
        if (vertical)
            barHeight = windowHeight - 2.0f * floatAt(*this, s::marginHeight);
        else
            barWidth = windowWidth - 2.0f * floatAt(*this, s::marginWidth);
    }
    const float barX = std::trunc((windowWidth - barWidth) * 0.5f);
    const float barY = std::trunc((windowHeight - barHeight) * 0.5f);
    setScriptValueAt(*this, s::scaleW, barWidth);
    setScriptValueAt(*this, s::scaleH, barHeight);
    setScriptValueAt(*this, s::scaleX, barX);
    setScriptValueAt(*this, s::scaleY, barY);

    const float along = vertical ? barY : barX;
    const float length = vertical ? barHeight : barWidth;
    float start = floatAt(*this, s::startOffset) + along + border;
    // The end is the last pixel inside the track, not one past it, hence the extra 1. A bar at 0,
    // 100 long with border 2 and no offsets, runs from 2 to 97, which is 96 pixels.
    float end = along + length - (1.0f + floatAt(*this, s::endOffset)) - border;
    // When borders and offsets leave no room, both ends meet halfway: 60 and 40 become 50 and 50,
    // so the track never has negative length.
    if (start > end) {
        start = start + (end - start) * 0.5f;
        end = start;
    }
    setScriptValueAt(*this, s::absStartScale, start);
    setScriptValueAt(*this, s::absEndScale, end);

    // This must follow the two stores above, because the thumb is placed from absStartScale and
    // absEndScale.
    updateGeometry();

    UObject* tick = objectAt(*this, s::tickTexture);
    const float tickW = sizeOrTextureWidth(floatAt(*this, s::tickWidth), tick);
    const float tickH = sizeOrTextureHeight(floatAt(*this, s::tickHeight), tick);
    setScriptValueAt(*this, s::tickW, tickW);
    setScriptValueAt(*this, s::tickH, tickH);
    setScriptValueAt(*this, s::tickX, std::trunc((windowWidth - tickW) * 0.5f));
    setScriptValueAt(*this, s::tickY, std::trunc((windowHeight - tickH) * 0.5f));
}

void UScaleWindow::updateGeometry() {
    const float border = floatAt(*this, s::thumbBorderSize);
    UObject* thumb = objectAt(*this, s::thumbTexture);
    float thumbW = sizeOrTextureWidth(floatAt(*this, s::ThumbWidth), thumb) + 2.0f * border;
    float thumbH = sizeOrTextureHeight(floatAt(*this, s::ThumbHeight), thumb) + 2.0f * border;

    for (const std::uint64_t* offset : {&s::preCapXOff, &s::preCapYOff, &s::postCapXOff, &s::postCapYOff})
        setScriptValueAt(*this, *offset, 0.0f);
    UObject* preCap = objectAt(*this, s::preCapTexture);
    UObject* postCap = objectAt(*this, s::postCapTexture);
    float preCapW = sizeOrTextureWidth(floatAt(*this, s::preCapWidth), preCap);
    float preCapH = sizeOrTextureHeight(floatAt(*this, s::preCapHeight), preCap);
    float postCapW = sizeOrTextureWidth(floatAt(*this, s::postCapWidth), postCap);
    float postCapH = sizeOrTextureHeight(floatAt(*this, s::postCapHeight), postCap);
    const bool vertical = isVertical();
    // The caps lengthen the thumb along the scale and fill its width between the borders. A
    // vertical thumb 20 high with two caps of 4 becomes 28 high.
    if (vertical) {
        thumbH += preCapH + postCapH;
        preCapW = postCapW = thumbW - 2.0f * border;
    } else {
        thumbW += preCapW + postCapW;
        preCapH = postCapH = thumbH - 2.0f * border;
    }
    setScriptValueAt(*this, s::preCapW, preCapW);
    setScriptValueAt(*this, s::preCapH, preCapH);
    setScriptValueAt(*this, s::postCapW, postCapW);
    setScriptValueAt(*this, s::postCapH, postCapH);
    setScriptValueAt(*this, s::thumbW, thumbW);
    setScriptValueAt(*this, s::thumbH, thumbH);
    // Both coordinates are centred here; the one along the scale is overwritten below from the
    // position.
    setScriptValueAt(*this, s::thumbX, std::trunc((width() - thumbW) * 0.5f));
    setScriptValueAt(*this, s::thumbY, std::trunc((height() - thumbH) * 0.5f));

    const std::uint64_t& lengthOffset = vertical ? s::thumbH : s::thumbW;
    const std::uint64_t& startOffset = vertical ? s::thumbY : s::thumbX;
    if (spanMode()) {
        const float start = floatAt(*this, s::absStartScale);
        const float end = floatAt(*this, s::absEndScale);
        const int32_t count = positionCount();
        const float n = count > 0 ? static_cast<float>(count) : 1.0f;
        const float share = std::trunc(static_cast<float>(span()) * (end + 1.0f - start) / n + 0.5f);
        // The thumb covers the span's share of the track, at least 6 pixels but never more than
        // the track. On 100 pixels with 20 positions, span 5 gives 25; with 50 positions, span 1
        // gives 2 and is raised to 6. The length has to be stored before positionToCoord runs,
        // which reads it back through thumbLength.
        setScriptValueAt(*this, lengthOffset, std::min(end - start + 1.0f, std::max(6.0f, share)));
        setScriptValueAt(*this, startOffset, positionToCoord(position()));
    } else {
        const float length = floatAt(*this, lengthOffset);
        // Shifts the centre coordinate to the leading edge: centre 40 and length 11 give 35, so
        // the thumb covers 35 to 45.
        setScriptValueAt(*this, startOffset, std::trunc(positionToCoord(position()) - 0.5f * length + 0.5f));
    }
}

// Reverses positionToCoord, after taking off dragOffset. On a track from 10 to 110 with 11
// positions, a pointer at 43 lies 3.3 steps along, and the added 0.5 serves to round to the
// nearest step.
int32_t UScaleWindow::positionFromMouse(float x, float y) const {
    float m = (isVertical() ? y : x) - dragOffset;
    const float start = floatAt(*this, s::absStartScale);
    float length = floatAt(*this, s::absEndScale) - start;
    const int64_t count = positionCount();
    int64_t n = count - 1;
    if (spanMode()) {
        // In span mode the pointer is taken to be at the thumb's middle, while positions refer to
        // its leading edge.
        m -= 0.5f * thumbLength();
        length = length + 1.0f - thumbLength();
        n = count - span();
    }
    // A far pointer or a huge count gives a value beyond the int range (or NaN): held to it, NaN as 0.
    const int32_t p =
        floatToIntSaturated((m - start) * static_cast<float>(n) / std::max(1.0f, length) + 0.5f);
    // The last valid position is n, which in span mode is the count less the span. A negative n
    // counts as 0, so an empty scale answers 0.
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(p, std::max<int64_t>(0, n))));
}

} // namespace hv::extension
