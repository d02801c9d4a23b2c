/*
 * Draws and measures a checkbox: a line of text with a box texture on its left or right. Both draw
 * and parentRequestedPreferredSize take the box from boxSize and share the same margins and
 * spacing, so the width asked for is the width the drawing uses up. The toggle state picks the
 * texture, and through it the box size when no size is set.
 */
#include "extension/widgets/UButtonWindow.h"

#include "core/ScriptValues.h"
#include "extension/gc/UGC.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::extension {

namespace checkboxSlots = offsets::CheckboxWindow;
namespace t = offsets::TextWindow;
namespace w = offsets::Window;
namespace g = offsets::GC;

namespace {

// An open width is measured as if it had no bound.
constexpr float unboundedWrap = 1.0e9f;
constexpr uint8_t maskedStyle = 2;

} // namespace

UObject* UCheckboxWindow::boxTexture() const {
    return scriptValueAt<UObject*>(*this, toggleState ? checkboxSlots::toggleOn : checkboxSlots::toggleOff);
}

// Each axis falls back by itself: a set width of 16 with a height of 0 gives 16 by the texture's
// own height.
void UCheckboxWindow::boxSize(float& width, float& height) const {
    UObject* texture = boxTexture();
    width = scriptValueAt<float>(*this, checkboxSlots::textureWidth);
    height = scriptValueAt<float>(*this, checkboxSlots::textureHeight);
    if (width <= 0.0f)
        width = textureWidth(texture);
    if (height <= 0.0f)
        height = textureHeight(texture);
}

void UCheckboxWindow::draw(UObject* gcObject) {
    drawBackground(gcObject);
    auto* gc = dynamic_cast<UGC*>(gcObject);
    const float hMargin = scriptValueAt<float>(*this, t::hMargin);
    const float vMargin = scriptValueAt<float>(*this, t::vMargin);
    const float innerWidth = width() - 2.0f * hMargin;
    const float innerHeight = height() - 2.0f * vMargin;
    if (gc && innerWidth > 0.0f && innerHeight > 0.0f) {
        float boxWidth = 0.0f;
        float boxHeight = 0.0f;
        boxSize(boxWidth, boxHeight);
        const float spacing = scriptValueAt<float>(*this, checkboxSlots::checkboxSpacing);
        const bool rightSide = scriptBoolAt(*this, checkboxSlots::bRightSide);
        const std::string content = textValue();
        if (!content.empty()) {
            // buttonState gives 0 to 5, so textColors needs an entry for each of those states.
            if (customTextColors)
                setScriptValueAt(*gc, g::TextColor, textColors[static_cast<size_t>(buttonState())]);
            setScriptValueAt(*gc, g::HAlign, scriptValueAt<uint8_t>(*this, t::HAlign));
            setScriptValueAt(*gc, g::VAlign, scriptValueAt<uint8_t>(*this, t::VAlign));
            // With width 100, hMargin 4, a box of 16 and spacing 6, the text is 70 wide and starts
            // at 26. With the box on the right it starts at 4 and ends at 74, 6 before the box at
            // 80.
            const float textX = rightSide ? hMargin : hMargin + boxWidth + spacing;
            gc->drawText(content, textX, vMargin, std::max(0.0f, innerWidth - boxWidth - spacing),
                         innerHeight);
            // The context is reset after the text and again after the box, with its origin kept,
            // so that the settings made for one do not carry into the next.
            gc->resetFromWindow(this, gc->originX, gc->originY);
        }
        if (UObject* texture = boxTexture()) {
            const uint8_t style = scriptValueAt<uint8_t>(*this, checkboxSlots::checkboxStyle);
            gc->setStyle(style == 0 ? maskedStyle : style);
            Color colour = scriptValueAt<Color>(*this, checkboxSlots::checkboxColor);
            // Black stands for no colour set and is drawn as opaque white; alpha plays no part in
            // the test.
            if (colour.r == 0 && colour.g == 0 && colour.b == 0)
                colour = Color{255, 255, 255, 255};
            setScriptValueAt(*gc, g::tileColor, colour);
            const float boxX = rightSide ? hMargin + innerWidth - boxWidth : hMargin;
            // The floor keeps the centring offset whole: a box of 16 in an inner height of 21 sits
            // 2 below the margin, not 2.5.
            const float boxY = vMargin + std::floor((innerHeight - boxHeight) * 0.5f);
            gc->drawStretchedTexture(texture, boxX, boxY, boxWidth, boxHeight, 0.0f, 0.0f,
                                     textureWidth(texture), textureHeight(texture));
            gc->resetFromWindow(this, gc->originX, gc->originY);
        }
    }
    // Sent even when the margins leave no room or the context is not a UGC.
    sendDrawWindow(gcObject);
}

void UCheckboxWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                                   float& height) {
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    boxSize(boxWidth, boxHeight);
    const float hMargin = scriptValueAt<float>(*this, t::hMargin);
    const float spacing = scriptValueAt<float>(*this, checkboxSlots::checkboxSpacing);
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    if (widthGiven) {
        measureText(std::max(0.0f, width - 2.0f * hMargin - boxWidth - spacing), textWidth, textHeight);
        clampHeightToLines(heightGiven, textHeight);
    } else {
        measureText(unboundedWrap, textWidth, textHeight);
        clampHeightToLines(heightGiven, textHeight);
        // MinWidth bounds the text alone; box, spacing and margins are added on top.
        width = boxWidth + std::max(scriptValueAt<float>(*this, t::MinWidth), textWidth) + spacing +
                2.0f * hMargin;
    }
    if (!heightGiven)
        height = 2.0f * scriptValueAt<float>(*this, t::vMargin) + std::max(boxHeight, textHeight);
    UWindow::parentRequestedPreferredSize(widthGiven, width, heightGiven, height);
}

} // namespace hv::extension
