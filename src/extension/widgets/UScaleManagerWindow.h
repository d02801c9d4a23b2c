#pragma once

#include "extension/UWindow.h"

namespace hv::extension {

// Groups a scale with a decrement and an increment button and an optional value field: stacks its visible
// children in a row or a column, stretches the scale and the field into the free length, steps the scale
// for its buttons, greys them out at the ends and keeps the field's text current. All state is script
// properties.
class UScaleManagerWindow : public UWindow {
public:
    // The stretch and alignment defaults, then the window's.
    void initWindow() override;
    // The children stacked along the axis, their spacing and the margins; no script event.
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                      float& height) override;
    // The layout, updateValueField, then the script event.
    void configurationChanged() override;
    // The buttons step the scale back or forward by its thumbStep, without a script event.
    bool buttonActivated(UObject* button) override;
    // The field follows its own scale before the script event.
    bool scalePositionChanged(UObject* scale, int32_t position, float value, bool final) override;
    // The script event, then the buttons' sensitivity for its own scale.
    bool scaleAttributesChanged(UObject* scale, int32_t position, int32_t span, int32_t count) override;

    // The value field's Text becomes the scale's value text; its parents are asked to lay out again only
    // when the text changed.
    void updateValueField();
};

} // namespace hv::extension
