// The scale window's positions, values and the events that report them.
#include "extension/widgets/UScaleWindow.h"

#include "core/IntMath.h"
#include "core/ScriptValues.h"
#include "extension/FormatValue.h"
#include "extension/WindowResources.h"
#include "extension/widgets/UScaleManagerWindow.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::extension {

namespace s = offsets::ScaleWindow;
namespace w = offsets::Window;

namespace {

// Keeps a scale's position inside its range, turns positions into values and text, and reports
// changes up the window tree. The position, count, span and value range live in script properties
// and are read afresh on each use. Setters store the new numbers first, then clamp the position
// against them, then send events, so a handler sees the new state. Events start at the scale
// itself and climb through its parents until one handler answers true.
const Color white{255, 255, 255, 255};

// The value format; empty when the block does not hold it.
std::string valueFormat(const UWindow& window) {
    if (!blockHolds<std::string>(window, s::valueFmt))
        return {};
    // The cast is valid only because blockHolds has just confirmed that the string lies within the
    // property block.
    return *reinterpret_cast<const std::string*>(window.propertyBlock + s::valueFmt);
}

// Where a step of the kind goes from p, before the clamp; worked in 64 bits so that no script int overflows.
int64_t stepTarget(uint8_t kind, int64_t p, int64_t step, int64_t page, int64_t last) {
    // The result may lie outside the range; stepPosition() clamps it. An unknown kind leaves the
    // position where it is.
    switch (kind) {
    case scaleStep::first:
        return 0;
    case scaleStep::last:
        return last;
    case scaleStep::back:
        return p - 1;
    case scaleStep::forward:
        return p + 1;
    case scaleStep::stepBack:
        return p - step;
    case scaleStep::stepForward:
        return p + step;
    case scaleStep::pageBack:
        return p - page;
    case scaleStep::pageForward:
        return p + page;
    default:
        return p;
    }
}

} // namespace

void UScaleWindow::initWindow() {
    // These defaults go in before the base initialisation runs. Together they give ten positions
    // with values from fromValue up to 1 and a step of one position.
    setScriptValueAt(*this, s::bDrawEndTicks, uint32_t{1});
    setScriptValueAt(*this, s::scaleBorderColor, white);
    setScriptValueAt(*this, s::thumbBorderColor, white);
    setScriptValueAt(*this, s::scaleColor, white);
    setScriptValueAt(*this, s::thumbColor, white);
    setScriptValueAt(*this, s::tickColor, white);
    setScriptValueAt(*this, s::scaleStyle, uint8_t{2});
    setScriptValueAt(*this, s::thumbStyle, uint8_t{2});
    setScriptValueAt(*this, s::tickStyle, uint8_t{2});
    setScriptValueAt(*this, s::numPositions, int32_t{10});
    setScriptValueAt(*this, s::spanRange, int32_t{1});
    setScriptValueAt(*this, s::thumbStep, int32_t{1});
    setScriptValueAt(*this, s::toValue, 1.0f);
    setScriptValueAt(*this, s::initialDelay, 0.5f);
    setScriptValueAt(*this, s::repeatRate, 0.1f);
    setScriptValueAt(*this, s::initialPos, int32_t{-1});
    setScriptValueAt(*this, w::bIsSelectable, uint32_t{1});
    UWindow::initWindow();
}

bool UScaleWindow::isVertical() const {
    return scriptValueAt<uint8_t>(*this, s::orientation) == 1;
}
bool UScaleWindow::spanMode() const {
    return scriptBoolAt(*this, s::bSpanThumb);
}
int32_t UScaleWindow::positionCount() const {
    return scriptValueAt<int32_t>(*this, s::numPositions);
}
int32_t UScaleWindow::position() const {
    return scriptValueAt<int32_t>(*this, s::currentPos);
}
int32_t UScaleWindow::span() const {
    return scriptValueAt<int32_t>(*this, s::spanRange);
}

int64_t UScaleWindow::lastPosition() const {
    const int64_t count = positionCount();
    // In span mode the position is the thumb's first cell, so the span must still fit behind it:
    // 10 positions with span 4 end at 6, without span mode at 9. A span wider than the count gives
    // 0, never a negative number.
    return std::max<int64_t>(0, spanMode() ? count - span() : count - 1);
}

int32_t UScaleWindow::clampPosition(int64_t p) const {
    // The lower bound is applied last, and lastPosition() is at least 0, so the result is never
    // negative.
    return saturatedInt(std::max<int64_t>(0, std::min(p, lastPosition())));
}

float UScaleWindow::positionValue(int64_t p) const {
    const float from = scriptValueAt<float>(*this, s::fromValue);
    const int64_t count = positionCount();
    const int64_t n = spanMode() ? count - span() : count - 1;
    // With a single position, or a span that fills the count, there is no distance to divide by,
    // so the start value stands for all positions.
    if (n <= 0)
        return from;
    const float to = scriptValueAt<float>(*this, s::toValue);
    // For values 0 to 1 and 10 positions, position 3 gives 3 / 9, about 0.333. In span mode with
    // span 4 the divisor is 6, so the same position gives 0.5.
    return from + (to - from) * static_cast<float>(p) / static_cast<float>(n);
}

std::string UScaleWindow::valueText() const {
    const int32_t p = position();
    // A text set for this very position wins over the formatted number. The sign is tested before
    // the cast, since a negative position would turn into a huge index.
    if (p >= 0 && static_cast<size_t>(p) < enumText.size() && !enumText[static_cast<size_t>(p)].empty())
        return enumText[static_cast<size_t>(p)];
    const std::string format = valueFormat(*this);
    return formatValue(format.empty() ? std::string("%d") : format, positionValue(p));
}

void UScaleWindow::storePosition(int32_t p) {
    setScriptValueAt(*this, s::currentPos, p);
}

void UScaleWindow::setTickPosition(int64_t p, bool force, bool final) {
    const int32_t clamped = clampPosition(p);
    // The position event goes out before the attributes event here, while setPositionFromUser()
    // and stepPosition() send them the other way round. The geometry is updated before the
    // handlers run and once more after them.
    if (clamped != position()) {
        storePosition(clamped);
        updateGeometry();
        notifyPositionChanged(final);
        notifyAttributesChanged();
        updateGeometry();
    } else if (force) {
        // Forcing an unchanged position sends the attributes only, with no position event.
        notifyAttributesChanged();
        updateGeometry();
    }
}

// Only a position that had to move is reported: the scroll area would otherwise move its clip window back
// to a position the clip window has already left.
void UScaleWindow::keepPositionInRange() {
    if (position() < 0 || position() > lastPosition()) {
        // If the count drops from 10 to 5 outside span mode, position 8 becomes 4 and is reported
        // as final.
        storePosition(clampPosition(position()));
        updateGeometry();
        notifyPositionChanged(true);
    }
}

void UScaleWindow::setSpanAndPositions(int32_t newSpan, int32_t n) {
    newSpan = std::max(1, newSpan);
    // The span is raised to at least 1 before this test, so a repeated call with span 0 still
    // counts as unchanged and sends nothing.
    if (newSpan == span() && n == positionCount())
        return;
    setScriptValueAt(*this, s::spanRange, newSpan);
    setScriptValueAt(*this, s::numPositions, n);
    // Both numbers must be stored by now, because the clamp reads them back from the properties.
    keepPositionInRange();
    notifyAttributesChanged();
    updateGeometry();
}

void UScaleWindow::setPositionFromUser(int64_t p, bool final, bool notify) {
    const int32_t old = position();
    const int32_t clamped = clampPosition(p);
    storePosition(clamped);
    updateGeometry();
    // A real move always tells the attributes, but the drag sound and the position event depend on
    // notify.
    if (clamped != old) {
        notifyAttributesChanged();
        if (notify) {
            playSound(scriptValueAt<UObject*>(*this, s::dragSound));
            notifyPositionChanged(final);
        }
    } else if (notify && final) {
        // An unmoved position is still reported when final, which is how the end of a drag reaches
        // handlers after its last move was sent as not final.
        notifyPositionChanged(final);
    }
}

void UScaleWindow::stepPosition(uint8_t kind) {
    const int32_t given = scriptValueAt<int32_t>(*this, s::thumbStep);
    // A step of 0 or less counts as 1, so the step kinds still move the thumb.
    const int64_t step = given > 0 ? given : 1;
    const int64_t page = spanMode() ? span() : 4;
    // With 10 positions, span 4 and position 3, a page forward aims at 7 and the clamp brings it
    // to 6.
    const int64_t target = stepTarget(kind, position(), step, page, lastPosition());
    playSound(scriptValueAt<UObject*>(*this, s::clickSound));
    const int32_t old = position();
    const int32_t clamped = clampPosition(target);
    storePosition(clamped);
    updateGeometry();
    if (clamped != old) {
        notifyAttributesChanged();
        playSound(scriptValueAt<UObject*>(*this, s::dragSound));
    }
    // Sent even when the thumb was already at its end and did not move, as the click sound is.
    notifyPositionChanged(true);
}

void UScaleWindow::setPositionCount(int32_t n) {
    n = std::max(1, n);
    if (n == positionCount())
        return;
    setScriptValueAt(*this, s::numPositions, n);
    keepPositionInRange();
    notifyAttributesChanged();
    updateGeometry();
}

void UScaleWindow::setSpan(int32_t newSpan) {
    // A span of 0 or less switches span mode off and leaves the stored span as it was. The thumb
    // texture's repeat flag follows the mode.
    const bool on = newSpan > 0;
    if (newSpan == span() && spanMode() == on)
        return;
    setScriptValueAt(*this, s::bSpanThumb, uint32_t{on});
    setScriptValueAt(*this, s::bRepeatThumbTexture, uint32_t{on});
    if (on)
        setScriptValueAt(*this, s::spanRange, newSpan);
    // The mode and span are stored above because the last position depends on both; turning span
    // mode on can push the thumb back.
    const int32_t clamped = clampPosition(position());
    if (clamped != position()) {
        storePosition(clamped);
        updateGeometry();
        notifyPositionChanged(true);
    }
    notifyAttributesChanged();
    updateGeometry();
}

void UScaleWindow::notifyPositionChanged(bool final) {
    const int32_t p = position();
    // Outside span mode a single position and value are reported; in span mode the event carries
    // both ends of the thumb.
    if (!spanMode()) {
        bubbleScalePositionChanged(this, this, p, positionValue(p), final);
        return;
    }
    // Position plus span can pass the int range, so it is held in 64 bits and saturated only for
    // the event.
    const int64_t end = int64_t{p} + span();
    const int64_t n = int64_t{positionCount()} - span();
    const float from = scriptValueAt<float>(*this, s::fromValue);
    const float range = scriptValueAt<float>(*this, s::toValue) - from;
    const auto valueAt = [&](int64_t q) {
        return n <= 0 ? from : from + range * static_cast<float>(q) / static_cast<float>(n);
    };
    bubbleScaleRangeChanged(this, this, p, saturatedInt(end), valueAt(p), valueAt(end), final);
}

void UScaleWindow::notifyAttributesChanged() {
    // A scale that can't be seen sends no attributes, so whatever follows them, such as a
    // manager's button sensitivity, isn't updated meanwhile.
    if (isEffectivelyVisible())
        bubbleScaleAttributesChanged(this, this, position(), span(), positionCount());
}

void UScaleWindow::refreshManager() {
    // Only the direct parent is tried. It is called straight because a new format, value range or
    // text leaves the position alone and so sends no position event.
    if (auto* manager = dynamic_cast<UScaleManagerWindow*>(liveWindow(parentWindow())))
        manager->updateValueField();
}

bool bubbleScalePositionChanged(UWindow* window, UObject* scale, int32_t position, float value, bool final) {
    // The depth limit ends the climb even if the parent links should form a ring.
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (window->scalePositionChanged(scale, position, value, final))
            return true;
    return false;
}

bool bubbleScaleRangeChanged(UWindow* window, UObject* scale, int32_t from, int32_t to, float fromValue,
                             float toValue, bool final) {
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (window->scaleRangeChanged(scale, from, to, fromValue, toValue, final))
            return true;
    return false;
}

bool bubbleScaleAttributesChanged(UWindow* window, UObject* scale, int32_t position, int32_t span,
                                  int32_t count) {
    for (int depth = 0; window && depth <= maxTreeDepth; ++depth, window = window->parentWindow())
        if (window->scaleAttributesChanged(scale, position, span, count))
            return true;
    return false;
}

} // namespace hv::extension
