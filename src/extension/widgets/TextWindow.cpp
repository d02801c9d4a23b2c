/*
 * Gives text windows their defaults, their measured size and their accelerator key, and adds
 * row-based measuring for large text windows. A size request goes through measureText, which wraps
 * the text or, for a large window, lays it out in rows, and then through the line limits before
 * margins are added. The text itself lives in the window's property block and is read from there
 * each time, so nothing measured is cached.
 */
#include "extension/widgets/UTextWindow.h"

#include "core/ScriptValues.h"
#include "extension/AcceleratorKey.h"
#include "extension/WindowResources.h"
#include "extension/gc/TextLayout.h"
#include "package/resources/UFont.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::extension {

namespace t = offsets::TextWindow;
namespace w = offsets::Window;

// Minus one in minLines and MaxLines means no limit, as clampHeightToLines ignores negative
// values.
void UTextWindow::setTextDefaults() {
    setFonts(defaultTextFont());
    setScriptValueAt(*this, t::hMargin, 3.0f);
    setScriptValueAt(*this, t::vMargin, 3.0f);
    setScriptValueAt(*this, t::HAlign, uint8_t{1});
    setScriptValueAt(*this, t::VAlign, uint8_t{1});
    setScriptValueAt(*this, t::bWordWrap, uint32_t{1});
    setScriptValueAt(*this, t::minLines, int32_t{-1});
    setScriptValueAt(*this, t::MaxLines, int32_t{-1});
    setScriptValueAt(*this, t::bTextIsAccelerator, uint32_t{1});
}

void UTextWindow::initWindow() {
    // The defaults go in before the base initialisation, so whatever that triggers already sees
    // them and can override them.
    setTextDefaults();
    UWindow::initWindow();
}

void UTextWindow::textChanged() {}

// Points straight into the property block, so a write changes the window's text at once but does
// not by itself call textChanged or updateAccelerator. Null when the block does not hold the
// property.
std::string* UTextWindow::text() {
    if (!blockHolds<std::string>(*this, t::Text))
        return nullptr;
    return reinterpret_cast<std::string*>(propertyBlock + t::Text);
}

std::string UTextWindow::textValue() const {
    if (!blockHolds<std::string>(*this, t::Text))
        return {};
    return *reinterpret_cast<const std::string*>(propertyBlock + t::Text);
}

float UTextWindow::lineHeight() const {
    return fontHeight(scriptValueAt<UObject*>(*this, w::normalFont)) +
           scriptValueAt<float>(*this, w::textVSpacing);
}

// A wrapWidth of 0 means no wrapping. The cast sends large windows through their own row layout,
// so their size matches the rows and spacing they use.
void UTextWindow::measureText(float wrapWidth, float& width, float& height) const {
    const TextStyle style = TextStyle::fromWindow(*this);
    if (const auto* large = dynamic_cast<const ULargeTextWindow*>(this)) {
        const std::vector<TextRow> rows = large->layoutRows(wrapWidth);
        width = 0.0f;
        for (const TextRow& row : rows)
            width = std::max(width, row.width);
        height = large->blockHeight(rows.size());
        return;
    }
    style.measure(textValue(), wrapWidth, width, height);
}

// With a line height of 12, minLines 2 and MaxLines 4, a height of 10 becomes 24 and one of 60
// becomes 48. Both limits are tested against the incoming height, not against each other's result.
void UTextWindow::clampHeightToLines(bool heightGiven, float& height) const {
    const int32_t minLines = scriptValueAt<int32_t>(*this, t::minLines);
    const int32_t maxLines = scriptValueAt<int32_t>(*this, t::MaxLines);
    if (heightGiven || (minLines < 0 && maxLines < 0))
        return;
    const float line = lineHeight();
    const float incoming = height;
    if (minLines >= 0 && static_cast<float>(minLines) * line > incoming)
        height = static_cast<float>(minLines) * line;
    if (maxLines >= 0 && incoming > static_cast<float>(maxLines) * line)
        height = static_cast<float>(maxLines) * line;
}

void UTextWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                               float& height) {
    const float hMargin = scriptValueAt<float>(*this, t::hMargin);
    UObject* background = scriptValueAt<UObject*>(*this, w::Background);
    // The size comes from the first source available: the text, then the background texture, then
    // the base window.
    if (!textValue().empty()) {
        const bool wrap = widthGiven && scriptBoolAt(*this, t::bWordWrap);
        float textWidth = 0.0f;
        float textHeight = 0.0f;
        // Wrapping needs a known width: 106 with hMargin 3 wraps at 100. With the width open the
        // text is measured unwrapped.
        measureText(wrap ? width - 2.0f * hMargin : 0.0f, textWidth, textHeight);
        clampHeightToLines(heightGiven, textHeight);
        width = 2.0f * hMargin + textWidth;
        height = 2.0f * scriptValueAt<float>(*this, t::vMargin) + textHeight;
    } else if (background) {
        height = textureHeight(background);
        // With the height open, a line limit replaces the texture's height, and minLines wins over
        // MaxLines.
        if (!heightGiven) {
            const int32_t minLines = scriptValueAt<int32_t>(*this, t::minLines);
            const int32_t maxLines = scriptValueAt<int32_t>(*this, t::MaxLines);
            if (minLines >= 0)
                height = static_cast<float>(minLines) * lineHeight();
            else if (maxLines >= 0)
                height = static_cast<float>(maxLines) * lineHeight();
        }
        width = textureWidth(background);
    } else {
        UWindow::parentRequestedPreferredSize(widthGiven, width, heightGiven, height);
    }
    // Unlike in the text log, the minimum applies here to the whole width, margins included.
    const float minWidth = scriptValueAt<float>(*this, t::MinWidth);
    if (!widthGiven && minWidth > width)
        width = minWidth;
}

void UTextWindow::parentRequestedGranularity(float& horizontal, float& vertical) {
    horizontal = 1.0f;
    // One step down is one line of text, spacing included.
    vertical = lineHeight();
    UWindow::parentRequestedGranularity(horizontal, vertical);
}

void UTextWindow::updateAccelerator() {
    if (!scriptBoolAt(*this, t::bTextIsAccelerator))
        return;
    // The key is derived from the text, so this has to run again after the text changes. The modal
    // window is marked dirty because it has to pick up the new key.
    setScriptValueAt(*this, w::acceleratorKey, acceleratorKeyOf(textValue()));
    if (UModalWindow* modal = modalWindow())
        setScriptValueAt(*modal, offsets::ModalWindow::bDirtyAccelerators, uint32_t{1});
}

void ULargeTextWindow::initWindow() {
    setScriptValueAt(*this, offsets::LargeTextWindow::vSpace, 1.0f);
    UTextWindow::initWindow();
    // Has to come after the base call, because setTextDefaults runs inside it and turns the flag
    // on.
    setScriptValueAt(*this, t::bTextIsAccelerator, uint32_t{0});
}

std::vector<TextRow> ULargeTextWindow::layoutRows(float wrapWidth) const {
    const float wrap = scriptBoolAt(*this, t::bWordWrap) ? wrapWidth : 0.0f;
    return layoutTextRows(TextStyle::fromWindow(*this), textValue(), wrap);
}

float ULargeTextWindow::rowHeight() const {
    // At least 1, so a font without height still gives rows that advance.
    return std::max(1.0f, fontHeight(scriptValueAt<UObject*>(*this, w::normalFont)));
}

float ULargeTextWindow::rowPitch() const {
    return rowHeight() + scriptValueAt<float>(*this, offsets::LargeTextWindow::vSpace);
}

float ULargeTextWindow::blockHeight(size_t rows) const {
    // Without this case zero rows would give minus one spacing.
    if (rows == 0)
        return 0.0f;
    const float n = static_cast<float>(rows);
    // Spacing goes only between rows: 3 rows of height 12 with vSpace 1 take 36 + 2 = 38.
    return n * rowHeight() + (n - 1.0f) * scriptValueAt<float>(*this, offsets::LargeTextWindow::vSpace);
}

void ULargeTextWindow::parentRequestedGranularity(float& horizontal, float& vertical) {
    horizontal = 1.0f;
    vertical = rowPitch();
    // Calls UWindow directly, because the UTextWindow version would replace the row pitch with
    // lineHeight.
    UWindow::parentRequestedGranularity(horizontal, vertical);
}

} // namespace hv::extension
