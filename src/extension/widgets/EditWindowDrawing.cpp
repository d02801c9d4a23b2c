/*
 * Paints an edit field in layers: background, selection highlight, text rows, the selected text
 * again in the inverse colour, and last the blinking cursor. The positions are clamped first and
 * the rows laid out once, so highlight, text and cursor are all placed from the same layout.
 * Selection and cursor need the root window's focus to be on this field, and the blink is worked
 * out from the GUI clock and the time of the last edit. The result of the cursor test is kept in
 * bCursorShowing, and the script's draw event is sent after the native drawing.
 */
#include "extension/widgets/UEditWindow.h"

#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/gc/TextLayout.h"
#include "extension/gc/UGC.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace hv::extension {

namespace e = offsets::EditWindow;
namespace t = offsets::TextWindow;
namespace g = offsets::GC;

namespace {

// The look of the highlight and the cursor: the texture stretched over the rectangle, else a solid one in
// the colour; both in style 1 with the colour as the tile colour, the context reset afterwards.
void drawMark(UGC& gc, UWindow* window, UObject* texture, const Color& color, float x, float y, float w, float h) {
    gc.setStyle(1);
    setScriptValueAt(gc, g::tileColor, color);
    // x and y are relative to the window: the solid rectangle gets the context's origin added
    // here, while the textured call is given them as they are.
    if (texture)
        gc.drawStretchedTexture(texture, x, y, w, h, 0.0f, 0.0f, textureWidth(texture), textureHeight(texture));
    else
        gc.drawSolidRect(color, gc.tileBlend(), gc.originX + x, gc.originY + y, w, h);
    gc.resetFromWindow(window, gc.originX, gc.originY);
}

} // namespace

bool UEditWindow::cursorBlinkOn() const {
    const double since = guiState().clock - undo.lastEditTime;
    const double steady = scriptValueAt<float>(*this, e::blinkStart);
    const double half = static_cast<double>(scriptValueAt<float>(*this, e::blinkPeriod)) * 0.5;
    // A period of zero or less means a steady cursor, and returning here also keeps the division
    // below from dividing by zero.
    if (since < steady || half <= 0.0)
        return true;
    // Off for the first half period after the steady time, then on; a count too large to be finite is even.
    const double halves = std::floor((since - steady) / half);
    return std::isfinite(halves) && std::fmod(halves, 2.0) != 0.0;
}

void UEditWindow::draw(UObject* gcObject) {
    clampPositions();
    drawBackground(gcObject);
    auto* gc = dynamic_cast<UGC*>(gcObject);
    // Without a usable context no text is drawn, but the flag must not keep its value from an
    // earlier frame and the script still gets its event.
    if (!gc) {
        setScriptValueAt(*this, e::bCursorShowing, uint32_t{0});
        sendDrawWindow(gcObject);
        return;
    }
    const URootWindow* root = rootWindow();
    const bool focused = root && root->focusWindow() == this;
    // Both bounds stay 0 without focus, which makes selectedPart find nothing in any row.
    int64_t lower = 0;
    int64_t upper = 0;
    if (focused) {
        const int64_t a = scriptValueAt<int32_t>(*this, e::selectStart);
        const int64_t b = scriptValueAt<int32_t>(*this, e::selectEnd);
        lower = std::min(a, b);
        upper = std::max(a, b);
    }
    const std::string content = textValue();
    const std::vector<TextRow> rows = layoutRows();
    const float hMargin = scriptValueAt<float>(*this, t::hMargin);
    const float vMargin = scriptValueAt<float>(*this, t::vMargin);
    const float innerWidth = std::max(0.0f, width() - 2.0f * hMargin);
    const float rowHigh = rowHeight();
    const float pitch = rowPitch();
    const auto rowY = [&](size_t i) { return vMargin + static_cast<float>(i) * pitch; };
    // The selected part of a row, empty when none is.
    const auto selectedPart = [&](size_t i, int64_t& from, int64_t& to) {
        // With rows starting at 0 and 6 and a selection from 3 to 8, row 0 yields 3 to 5 and row 1
        // yields 6 to 8.
        from = std::max(rowStart(rows, i), lower);
        to = std::min(rowEnd(rows, i), upper);
        return from < to;
    };

    gc->pushClipRect(gc->originX + hMargin, gc->originY + vMargin, innerWidth,
                     std::max(0.0f, height() - 2.0f * vMargin));
    int64_t from = 0;
    int64_t to = 0;
    // The highlights of all rows go down before any text, so that they lie beneath it.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!selectedPart(i, from, to))
            continue;
        const float x1 = xOfPosition(rows, from);
        const float x2 = xOfPosition(rows, to);
        drawMark(*gc, this, scriptValueAt<UObject*>(*this, e::selectTexture),
                 scriptValueAt<Color>(*this, e::selectColor), hMargin + x1, rowY(i), x2 - x1, rowHigh);
    }
    for (size_t i = 0; i < rows.size(); ++i)
        gc->drawTextRows(content, rows[i], hMargin, rowY(i));
    // The selected characters are drawn a second time over the normal ones. The context is reset
    // after each part because alignment, wrapping and colour were changed for it.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!selectedPart(i, from, to))
            continue;
        const float x1 = xOfPosition(rows, from);
        setScriptValueAt(*gc, g::HAlign, uint8_t{0});
        setScriptValueAt(*gc, g::VAlign, uint8_t{0});
        setScriptValueAt(*gc, g::bWordWrap, uint32_t{0});
        setScriptValueAt(*gc, g::TextColor, scriptValueAt<Color>(*this, e::inverseColor));
        gc->drawText(std::string_view(content).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)),
                     hMargin + x1, rowY(i), std::max(0.0f, innerWidth - x1), rowHigh);
        gc->resetFromWindow(this, gc->originX, gc->originY);
    }
    // The clip ends before the cursor is drawn, so a cursor at the end of a full row can reach
    // into the margin.
    gc->popClipRect();

    const bool showCursor = cursorBlinkOn() && focused && isEditable();
    setScriptValueAt(*this, e::bCursorShowing, uint32_t{showCursor ? 1u : 0u});
    if (showCursor) {
        const int64_t at = scriptValueAt<int32_t>(*this, e::insertPos);
        const float prefWidth = scriptValueAt<float>(*this, e::insertPrefWidth);
        drawMark(*gc, this, scriptValueAt<UObject*>(*this, e::insertTexture),
                 scriptValueAt<Color>(*this, e::insertColor), hMargin + xOfPosition(rows, at),
                 rowY(rowOfPosition(rows, at)), prefWidth > 0.0f ? prefWidth : 1.0f, rowHigh);
    }
    sendDrawWindow(gcObject);
}

} // namespace hv::extension
