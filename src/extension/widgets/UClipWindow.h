#pragma once

#include "extension/UWindow.h"

#include <cstdint>

namespace hv::extension {

// A clip window's preferred size and whether its clipped child overflows it, for windows that put scroll
// bars around one.
struct ClipSizeAndOverflow {
    float width = 0.0f;
    float height = 0.0f;
    bool horizontalOverflow = false;
    bool verticalOverflow = false;
};

// Shows its last visible child (the clipped child) through its own area, shifted by a scroll position
// counted in units: the child's granularity with bSnapToUnits, else virtual pixels. The other visible
// children are kept at zero size. All state is script properties; the clipped child is looked up afresh.
class UClipWindow : public UTabGroupWindow {
public:
    // The unit and fill defaults, then the window's.
    void initWindow() override;
    // clipPreferredSize with the clipped child; the script event only without one.
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                      float& height) override;
    // Marks itself and passes the request on to its parent; no script event.
    bool childRequestedReconfiguration(UObject* child) override;
    // Scrolls so that the area (in the child's coordinates) shows as well as it can; never passed up.
    void childRequestedShowArea(UObject* child, float x, float y, float width, float height) override;
    // Zero-sizes the other visible children, then sizes and places the clipped one.
    void configurationChanged() override;

    // The last child that is visible and not deleted, or null.
    UWindow* clippedChild() const;
    // 1 x 1, or the clipped child's granularity with bSnapToUnits.
    void clipGranularity(float& horizontal, float& vertical) const;
    // Stores the position unclamped; with a clipped child, places it and sends ClipPositionChanged.
    void setChildPosition(int32_t h, int32_t v);
    // The preferred size from the unit counts and the child; both sizes are in-out.
    void clipPreferredSize(UWindow* child, bool widthGiven, float& width, bool heightGiven, float& height);
    // The size the clipped child gets for a clip window of w x h (only the given ones are binding).
    void childSizeInClip(UWindow* child, bool widthGiven, bool heightGiven, float w, float h,
                         float& childWidth, float& childHeight) const;
    // The preferred size (an open size is asked as 10, hardcoded sizes count as given) and the overflows.
    ClipSizeAndOverflow clipSizeAndOverflow(bool widthGiven, float width, bool heightGiven, float height);

private:
    void placeClippedChild(UWindow* child, float childWidth, float childHeight);
};

// "ClipAttributesChanged" and "ClipPositionChanged" to the window, then to each ancestor until one answers.
bool bubbleClipAttributesChanged(UWindow* window, UObject* clip, int32_t areaH, int32_t areaV, int32_t childH,
                                 int32_t childV);
bool bubbleClipPositionChanged(UWindow* window, UObject* clip, int32_t h, int32_t v);

// The new first unit shown on one axis so that units [start, end) show in a view `area` units long now
// starting at `position`. Worked in 64 bits: script positions may be any int.
int32_t scrollPositionToShow(int32_t start, int32_t end, int32_t position, int32_t area);

} // namespace hv::extension
