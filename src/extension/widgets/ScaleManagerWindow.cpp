// The scale manager: its layout, its buttons and its value field.
#include "extension/widgets/UScaleManagerWindow.h"

#include "core/ScriptValues.h"
#include "extension/widgets/ChildWalks.h"
#include "extension/widgets/UScaleWindow.h"
#include "extension/widgets/UTextWindow.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace hv::extension {

namespace m = offsets::ScaleManagerWindow;

namespace {

// Lays out the visible children of a window in a row or a column, steps a scale from two buttons,
// and keeps a text field showing the scale's value. A configuration pass places the children at
// their preferred sizes, shares the leftover length between the scale and the value field, then
// refreshes the field's text. The scale, the field and the buttons are read from script properties
// whenever they are needed, so nothing here keeps a pointer to them between calls.
float floatAt(const UWindow& window, std::uint64_t offset) {
    return scriptValueAt<float>(window, offset);
}
// The result may be null, so a caller tests it, or the cast made from it, before use.
UWindow* windowAt(const UWindow& window, std::uint64_t offset) {
    return liveWindow(scriptValueAt<UObject*>(window, offset));
}

// One child as the layout places it.
struct Placed {
    UWindow* window = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float share = 0.0f; // what stretching adds along the axis
};

// Across the axis: 0 start, 2 end, 3 stretch, anything else centred.
void alignAcross(uint8_t align, float extent, float margin, float& position, float& size) {
    // With extent 40, size 20 and margin 5: start gives position 5, end gives 15, stretch gives
    // position 5 and size 30, and centred gives 10, where the margin plays no part.
    switch (align) {
    case 0:
        position = margin;
        break;
    case 2:
        position = extent - size - margin;
        break;
    case 3:
        position = margin;
        size = extent - 2.0f * margin;
        break;
    default:
        position = (extent - size) * 0.5f;
        break;
    }
}

} // namespace

void UScaleManagerWindow::initWindow() {
    // The defaults are written before the base initialisation runs. Alignment 1 falls into the
    // centred case of alignAcross.
    setScriptValueAt(*this, m::bStretchValueField, uint32_t{1});
    setScriptValueAt(*this, m::childHAlign, uint8_t{1});
    setScriptValueAt(*this, m::childVAlign, uint8_t{1});
    UWindow::initWindow();
}

void UScaleManagerWindow::parentRequestedPreferredSize(bool, float& width, bool, float& height) {
    const bool column = scriptValueAt<uint8_t>(*this, m::orientation) == 1;
    const float spacing = floatAt(*this, m::Spacing);
    float along = 0.0f;
    float across = 0.0f;
    int count = 0;
    forEachVisibleChild(*this, [&](UWindow* child) {
        float w = 0.0f;
        float h = 0.0f;
        queryPreferredSize(child, w, h);
        // Spacing goes between children only, so the first adds none. Widths 20, 100 and 20 in a
        // row with spacing 4 give 148, and margins of 5 make it 158.
        along += (count++ > 0 ? spacing : 0.0f) + (column ? h : w);
        across = std::max(across, column ? w : h);
    });
    width = (column ? across : along) + 2.0f * floatAt(*this, m::marginWidth);
    height = (column ? along : across) + 2.0f * floatAt(*this, m::marginHeight);
}

void UScaleManagerWindow::configurationChanged() {
    const bool column = scriptValueAt<uint8_t>(*this, m::orientation) == 1;
    const float marginW = floatAt(*this, m::marginWidth);
    const float marginH = floatAt(*this, m::marginHeight);
    const float spacing = floatAt(*this, m::Spacing);
    const float width = this->width();
    const float height = this->height();
    const float lead = column ? marginH : marginW;
    // The far edge the children should reach along the axis; the leftover is measured from here.
    const float limit = column ? height - marginH : width - marginW;
    const auto hAlign = scriptValueAt<uint8_t>(*this, m::childHAlign);
    const auto vAlign = scriptValueAt<uint8_t>(*this, m::childVAlign);

    std::vector<Placed> placed;
    float end = lead;
    forEachVisibleChild(*this, [&](UWindow* child) {
        Placed p{child};
        queryPreferredSize(child, p.w, p.h);
        float& along = column ? p.y : p.x;
        // The child is pushed only after it is placed, so an empty list marks the first one, which
        // starts at the margin.
        along = placed.empty() ? lead : end + spacing;
        end = along + (column ? p.h : p.w);
        if (column)
            alignAcross(hAlign, width, marginW, p.x, p.w);
        else
            alignAcross(vAlign, height, marginH, p.y, p.h);
        placed.push_back(p);
    });

    const auto mayStretch = [&](std::uint64_t reference, std::uint64_t flag) -> UWindow* {
        UWindow* window = windowAt(*this, reference);
        // The property may name any window, so only a visible child of this manager counts: the
        // list above holds no others, and a share given to one would be lost.
        return window && window->parentWindow() == this && window->isVisible() && scriptBoolAt(*this, flag)
                   ? window
                   : nullptr;
    };
    UWindow* scale = mayStretch(m::Scale, m::bStretchScaleField);
    UWindow* field = mayStretch(m::valueField, m::bStretchValueField);
    // In a row 200 wide with margins 5, children 20, 100 and 20 and spacing 4 end at 153, so 195 -
    // 153 = 42 is left over. A negative leftover narrows the stretching windows instead.
    const float extra = placed.empty() ? 0.0f : limit - end;
    if (extra != 0.0f && (scale || field)) {
        const float scaleShare = field ? extra * 0.5f : extra;
        for (Placed& p : placed) {
            if (p.window == scale)
                p.share = scaleShare;
            else if (p.window == field)
                p.share = scale ? extra - extra * 0.5f : extra;
        }
    }
    // Each share also pushes every later child along, so the gaps between children keep their
    // size.
    float offset = 0.0f;
    for (Placed& p : placed) {
        (column ? p.y : p.x) += offset;
        (column ? p.h : p.w) += p.share;
        offset += p.share;
    }
    for (const Placed& p : placed)
        configure(p.window, p.x, p.y, p.w, p.h);

    // This may ask for another reconfigure, but only when the text changed; the next pass finds it
    // equal and stops there.
    updateValueField();
    UWindow::configurationChanged();
}

bool UScaleManagerWindow::buttonActivated(UObject* button) {
    auto* scale = dynamic_cast<UScaleWindow*>(windowAt(*this, m::Scale));
    if (scale && button) {
        if (button == scriptValueAt<UObject*>(*this, m::decButton)) {
            scale->stepPosition(scaleStep::stepBack);
            return true;
        }
        if (button == scriptValueAt<UObject*>(*this, m::incButton)) {
            scale->stepPosition(scaleStep::stepForward);
            return true;
        }
    }
    return UWindow::buttonActivated(button);
}

bool UScaleManagerWindow::scalePositionChanged(UObject* scale, int32_t position, float value, bool final) {
    if (scale && scale == scriptValueAt<UObject*>(*this, m::Scale))
        updateValueField();
    return UWindow::scalePositionChanged(scale, position, value, final);
}

bool UScaleManagerWindow::scaleAttributesChanged(UObject* scale, int32_t position, int32_t span,
                                                 int32_t count) {
    // The base handler runs first and may end this window, hence the pendingKill test before any
    // property is read.
    const bool answer = UWindow::scaleAttributesChanged(scale, position, span, count);
    if (pendingKill || !scale || scale != scriptValueAt<UObject*>(*this, m::Scale))
        return answer;
    if (UWindow* dec = windowAt(*this, m::decButton))
        setSensitivity(dec, position > 0);
    // The sum is taken in 64 bits so that it can't overflow. With 10 positions and span 1, the
    // button goes insensitive at position 9.
    if (UWindow* inc = windowAt(*this, m::incButton))
        setSensitivity(inc, int64_t{position} + span < count);
    return answer;
}

void UScaleManagerWindow::updateValueField() {
    auto* field = dynamic_cast<UTextWindow*>(windowAt(*this, m::valueField));
    auto* scale = dynamic_cast<UScaleWindow*>(windowAt(*this, m::Scale));
    if (!field || !scale)
        return;
    std::string* text = field->text();
    if (!text)
        return;
    std::string value = scale->valueText();
    // An equal text must not ask for a reconfigure: configurationChanged() calls this method, and
    // the two would keep setting each other off.
    if (*text == value)
        return;
    *text = std::move(value);
    askParentForReconfigure(field);
}

} // namespace hv::extension
