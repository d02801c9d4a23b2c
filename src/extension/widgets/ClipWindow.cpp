/*
 * Shows one child through a window that may be smaller than it, and keeps the scroll position in
 * units of the child's granularity. Sizing runs from clipPreferredSize, which answers the parent,
 * to configurationChanged, which sizes the clipped child and hands it to placeClippedChild. That
 * step stores the unit sizes and counts in script values, and setChildPosition relies on the
 * stored unit sizes when it scrolls between layouts. Changes in the counts or the position are
 * bubbled up from this window after the new values are stored.
 */
#include "extension/widgets/UClipWindow.h"

#include "core/IntMath.h"
#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "extension/WindowBubble.h"
#include "extension/widgets/ChildWalks.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::extension {

namespace clipSlots = offsets::ClipWindow;
namespace w = offsets::Window;

namespace {

bool flag(const UWindow& window, std::uint64_t offset) {
    return scriptBoolAt(window, offset);
}
int32_t intAt(const UWindow& window, std::uint64_t offset) {
    return scriptValueAt<int32_t>(window, offset);
}

// Whole units a size covers: ceil in float, held to the int range (NaN gives 0).
int32_t unitsCovering(float size, float unit) {
    // A part of a unit counts as a whole one: 100 over 16 is 6.25 and gives 7. Negative sizes
    // round towards zero, so -50 over 16 gives -3.
    return floatToIntSaturated(std::ceil(size / unit));
}

} // namespace

void UClipWindow::initWindow() {
    // A negative unit count means no preferred size, so the size comes from the child. The
    // defaults are stored before the base class is initialised.
    setScriptValueAt(*this, clipSlots::prefHUnits, int32_t{-1});
    setScriptValueAt(*this, clipSlots::prefVUnits, int32_t{-1});
    setScriptValueAt(*this, clipSlots::hMult, 1.0f);
    setScriptValueAt(*this, clipSlots::vMult, 1.0f);
    setScriptValueAt(*this, clipSlots::bSnapToUnits, uint32_t{1});
    setScriptValueAt(*this, clipSlots::bFillWindow, uint32_t{1});
    UWindow::initWindow();
}

// The choice is made afresh on each call, so hiding or deleting the last visible child makes the
// one before it the clipped child.
UWindow* UClipWindow::clippedChild() const {
    return lastVisibleChild(*this);
}

// Both units stay 1 with no child or with snapping off, so positions and counts are then in plain
// window units.
void UClipWindow::clipGranularity(float& horizontal, float& vertical) const {
    horizontal = 1.0f;
    vertical = 1.0f;
    UWindow* child = clippedChild();
    if (child && flag(*this, clipSlots::bSnapToUnits))
        queryGranularity(child, horizontal, vertical);
}

void UClipWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                               float& height) {
    clipPreferredSize(clippedChild(), widthGiven, width, heightGiven, height);
}

void UClipWindow::clipPreferredSize(UWindow* child, bool widthGiven, float& width, bool heightGiven,
                                    float& height) {
    if (!child) {
        UWindow::parentRequestedPreferredSize(widthGiven, width, heightGiven, height);
        return;
    }
    float unitW = 1.0f;
    float unitH = 1.0f;
    clipGranularity(unitW, unitH);
    const int32_t prefH = intAt(*this, clipSlots::prefHUnits);
    const int32_t prefV = intAt(*this, clipSlots::prefVUnits);
    // An axis is settled when the parent gives it or a unit count is set; a given size wins over
    // the count. With 20 units of 8 and no given width, the width is 160.
    const bool widthSettled = widthGiven || prefH >= 0;
    const bool heightSettled = heightGiven || prefV >= 0;
    if (!widthGiven && prefH >= 0)
        width = static_cast<float>(prefH) * unitW;
    if (!heightGiven && prefV >= 0)
        height = static_cast<float>(prefV) * unitH;
    const bool forceWidth = flag(*this, clipSlots::bForceChildWidth);
    const bool forceHeight = flag(*this, clipSlots::bForceChildHeight);
    float naturalW = 0.0f;
    float naturalH = 0.0f;
    if (!widthSettled && !heightSettled) {
        queryPreferredSize(child, width, height);
    } else if (!widthSettled) {
        // A forced height shapes the child, so its width is asked for that height. Otherwise the
        // child is asked for its natural size and the answer for the settled axis is dropped.
        if (forceHeight)
            width = queryPreferredWidth(child, height);
        else
            queryPreferredSize(child, width, naturalH);
    } else if (!heightSettled) {
        if (forceWidth)
            height = queryPreferredHeight(child, width);
        else
            queryPreferredSize(child, naturalW, height);
    } else if (forceWidth && !forceHeight) {
        // Both sizes are settled: the child is still asked once, as it always was; the answer is not used.
        queryPreferredHeight(child, width);
    } else if (forceHeight && !forceWidth) {
        queryPreferredWidth(child, height);
    } else if (!forceWidth && !forceHeight) {
        queryPreferredSize(child, naturalW, naturalH);
    }
}

void UClipWindow::childSizeInClip(UWindow* child, bool widthGiven, bool heightGiven, float w, float h,
                                  float& childWidth, float& childHeight) const {
    const bool forceWidth = flag(*this, clipSlots::bForceChildWidth);
    const bool forceHeight = flag(*this, clipSlots::bForceChildHeight);
    // A force flag counts only on an axis whose size is given. With both forced and given, the
    // child takes the clip size unasked; with one, the other axis is asked for to match. Width is
    // tested first.
    if (widthGiven && forceWidth) {
        childWidth = w;
        childHeight = heightGiven && forceHeight ? h : queryPreferredHeight(child, w);
    } else if (heightGiven && forceHeight) {
        childHeight = h;
        childWidth = queryPreferredWidth(child, h);
    } else {
        queryPreferredSize(child, childWidth, childHeight);
    }
}

// Marks this window and places nothing here; the child is placed when configurationChanged runs.
bool UClipWindow::childRequestedReconfiguration(UObject*) {
    setScriptValueAt(*this, w::bNeedsReconfigure, uint32_t{1});
    return false;
}

void UClipWindow::configurationChanged() {
    UWindow* clipped = clippedChild();
    UWindow* child = lastChildWindow();
    for (std::size_t count = 0; child && count < maxSiblings(); ++count) {
        // The sibling is read before configure, which may change the tree. The other visible
        // children get an empty rectangle, so that the clipped child alone shows.
        UWindow* previous = child->prevSiblingWindow();
        if (child != clipped && !child->pendingKill && child->isVisible())
            configure(child, 0.0f, 0.0f, 0.0f, 0.0f);
        child = previous;
    }
    if (!clipped)
        return;
    float childWidth = 0.0f;
    float childHeight = 0.0f;
    childSizeInClip(clipped, true, true, width(), height(), childWidth, childHeight);
    placeClippedChild(clipped, childWidth, childHeight);
}

void UClipWindow::placeClippedChild(UWindow* child, float childWidth, float childHeight) {
    float unitW = 1.0f;
    float unitH = 1.0f;
    clipGranularity(unitW, unitH);
    // setChildPosition scrolls by these stored units without asking the child again.
    setScriptValueAt(*this, clipSlots::hMult, unitW);
    setScriptValueAt(*this, clipSlots::vMult, unitH);
    const float clipWidth = width();
    const float clipHeight = height();
    // The counts are of the child as it is, before it is widened to fill the window.
    const int32_t unitsH = unitsCovering(childWidth, unitW);
    const int32_t unitsV = unitsCovering(childHeight, unitH);
    if (flag(*this, clipSlots::bFillWindow)) {
        childWidth = std::max(clipWidth, childWidth);
        childHeight = std::max(clipHeight, childHeight);
    }
    // The area is what remains of the child's units after those that do not fit. A child of 250 in
    // a clip of 100 with units of 16 has 16 units, 10 of them for the 150 that overflow, so the
    // area is 6.
    const int32_t areaH = saturatedInt(int64_t{unitsH} - unitsCovering(childWidth - clipWidth, unitW));
    const int32_t areaV = saturatedInt(int64_t{unitsV} - unitsCovering(childHeight - clipHeight, unitH));
    // The offset is held between clipWidth - childWidth and 0, and the outer min wins, so a child
    // smaller than the clip sits at 0. In a clip of 100, a child of 250 at position 12 with units
    // of 16 stops at -150, not -192. The stored position itself is not changed.
    const float x = std::min(
        0.0f, std::max(clipWidth - childWidth, -unitW * static_cast<float>(intAt(*this, clipSlots::childH))));
    const float y = std::min(
        0.0f, std::max(clipHeight - childHeight, -unitH * static_cast<float>(intAt(*this, clipSlots::childV))));
    configure(child, x, y, childWidth, childHeight);
    // The comparison has to come before the stores below, which overwrite the old counts. Without
    // it each layout would bubble an event, even one that changed nothing.
    const bool changed = intAt(*this, clipSlots::childHSize) != unitsH || intAt(*this, clipSlots::childVSize) != unitsV ||
                         intAt(*this, clipSlots::areaHSize) != areaH || intAt(*this, clipSlots::areaVSize) != areaV;
    setScriptValueAt(*this, clipSlots::childHSize, unitsH);
    setScriptValueAt(*this, clipSlots::childVSize, unitsV);
    setScriptValueAt(*this, clipSlots::areaHSize, areaH);
    setScriptValueAt(*this, clipSlots::areaVSize, areaV);
    if (changed)
        bubbleClipAttributesChanged(this, this, areaH, areaV, unitsH, unitsV);
}

void UClipWindow::setChildPosition(int32_t h, int32_t v) {
    if (h == intAt(*this, clipSlots::childH) && v == intAt(*this, clipSlots::childV))
        return;
    // The position is stored even with no child to move, so placeClippedChild applies it to a
    // child that shows up later.
    setScriptValueAt(*this, clipSlots::childH, h);
    setScriptValueAt(*this, clipSlots::childV, v);
    UWindow* child = clippedChild();
    if (!child)
        return;
    // A forced axis is held at 0 here, whatever position was stored for it.
    float x = flag(*this, clipSlots::bForceChildWidth)
                  ? 0.0f
                  : -scriptValueAt<float>(*this, clipSlots::hMult) * static_cast<float>(h);
    float y = flag(*this, clipSlots::bForceChildHeight)
                  ? 0.0f
                  : -scriptValueAt<float>(*this, clipSlots::vMult) * static_cast<float>(v);
    const float childWidth = child->width();
    const float childHeight = child->height();
    x = std::min(0.0f, std::max(width() - childWidth, x));
    y = std::min(0.0f, std::max(height() - childHeight, y));
    configure(child, x, y, childWidth, childHeight);
    // Ancestors get the position as asked for, not as limited by the child's edges.
    bubbleClipPositionChanged(this, this, h, v);
}

ClipSizeAndOverflow UClipWindow::clipSizeAndOverflow(bool widthGiven, float width, bool heightGiven,
                                                     float height) {
    // An open size is asked as 10.
    const bool widthSpecified = widthGiven || hardcodedWidthSet;
    const bool heightSpecified = heightGiven || hardcodedHeightSet;
    // A given size comes first, then a hardcoded one, then 10. Only the first two count as
    // specified, and only they are passed on as fixed.
    const float specifiedWidth =
        widthGiven ? width : (hardcodedWidthSet ? scriptValueAt<float>(*this, w::hardcodedWidth) : 10.0f);
    const float specifiedHeight =
        heightGiven ? height : (hardcodedHeightSet ? scriptValueAt<float>(*this, w::hardcodedHeight) : 10.0f);
    float preferredW = specifiedWidth;
    float preferredH = specifiedHeight;
    UWindow* child = clippedChild();
    clipPreferredSize(child, widthSpecified, preferredW, heightSpecified, preferredH);
    ClipSizeAndOverflow result;
    if (child) {
        float childWidth = 0.0f;
        float childHeight = 0.0f;
        childSizeInClip(child, widthSpecified, heightSpecified, preferredW, preferredH, childWidth,
                        childHeight);
        // A child that fits exactly does not overflow: 100 in 100 gives false. With no child both
        // flags keep the values the result was created with.
        result.horizontalOverflow = childWidth > preferredW;
        result.verticalOverflow = childHeight > preferredH;
    }
    result.width = widthSpecified ? specifiedWidth : preferredW;
    result.height = heightSpecified ? specifiedHeight : preferredH;
    return result;
}

bool bubbleClipAttributesChanged(UWindow* window, UObject* clip, int32_t areaH, int32_t areaV, int32_t childH,
                                 int32_t childV) {
    // The clip is passed along as its own argument, so an ancestor with several clip windows can
    // tell which one changed.
    return bubbleUp(window, [&](UWindow& w) { return w.clipAttributesChanged(clip, areaH, areaV, childH, childV); });
}

bool bubbleClipPositionChanged(UWindow* window, UObject* clip, int32_t h, int32_t v) {
    return bubbleUp(window, [&](UWindow& w) { return w.clipPositionChanged(clip, h, v); });
}

} // namespace hv::extension
