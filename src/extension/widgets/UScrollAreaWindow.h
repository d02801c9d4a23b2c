#pragma once

#include "extension/UWindow.h"

namespace hv::extension {

// A ready-made scrolled view: a clip window for the content and two scale managers as scrollbars (each a
// decrement button, a span-mode scale and an increment button), built at initialisation. Each layout
// decides which bars are needed; the clip and scale events keep the scales and the scroll position in
// step. All state is script properties.
class UScrollAreaWindow : public UWindow {
public:
    // Builds the clip window and the two bars, then the window's defaults.
    void initWindow() override;
    // layoutScrollArea as a query with the caller's sizes; no script event.
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                      float& height) override;
    // Marks itself and answers false; no script event.
    bool childRequestedReconfiguration(UObject* child) override;
    // layoutScrollArea for the window's size; no script event.
    void configurationChanged() override;
    // The wheel steps the vertical scale while it is effectively visible, and counts as handled either way.
    bool mouseButtonPressed(float x, float y, uint8_t button, int32_t clickCount) override;
    // A scale of its own moves the clip window to the scale's first position.
    bool scaleRangeChanged(UObject* scale, int32_t from, int32_t to, float fromValue, float toValue,
                           bool final) override;
    // Its own clip window's counts size the scales.
    bool clipAttributesChanged(UObject* clip, int32_t areaH, int32_t areaV, int32_t unitsH,
                               int32_t unitsV) override;
    // Its own clip window's scroll position moves the scales.
    bool clipPositionChanged(UObject* clip, int32_t h, int32_t v) override;

    // Shows or hides each bar (its direction's switch) and forces the content to the clip window's size
    // in a direction that does not scroll.
    void enableScrolling(bool horizontal, bool vertical);
    // Which bars take space, and the clip window's size: as a query (the open sizes are written) or as the
    // configuration of the clip window and the bars.
    void layoutScrollArea(bool widthGiven, float& width, bool heightGiven, float& height, bool configure);
};

} // namespace hv::extension
