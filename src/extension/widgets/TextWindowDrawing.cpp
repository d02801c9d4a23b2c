/*
 * Paints the plain and the large text window. Both draw the background first and end with
 * sendDrawWindow, with or without text to show. The plain window copies its alignment and wrap
 * settings into the graphics context and leaves the layout to drawText. The large one lays out its
 * own rows, clips to its margins and places each row itself.
 */
#include "extension/widgets/UTextWindow.h"

#include "core/ScriptValues.h"
#include "extension/gc/TextLayout.h"
#include "extension/gc/UGC.h"
#include "vm/offsets/Offsets.h"

#include <cmath>

namespace hv::extension {

namespace t = offsets::TextWindow;
namespace w = offsets::Window;
namespace g = offsets::GC;

void UTextWindow::draw(UObject* gcObject) {
    drawBackground(gcObject);
    auto* gc = dynamic_cast<UGC*>(gcObject);
    const std::string content = textValue();
    if (gc && !content.empty()) {
        const float hMargin = scriptValueAt<float>(*this, t::hMargin);
        const float vMargin = scriptValueAt<float>(*this, t::vMargin);
        setScriptValueAt(*gc, g::HAlign, scriptValueAt<uint8_t>(*this, t::HAlign));
        setScriptValueAt(*gc, g::VAlign, scriptValueAt<uint8_t>(*this, t::VAlign));
        setScriptValueAt(*gc, g::bWordWrap, uint32_t{scriptBoolAt(*this, t::bWordWrap)});
        gc->drawText(content, hMargin, vMargin, scriptValueAt<float>(*this, w::Width) - 2.0f * hMargin,
                     scriptValueAt<float>(*this, w::Height) - 2.0f * vMargin);
        // The context still carries this window's alignment and wrap here, so the reset comes
        // before sendDrawWindow passes the same context on. It is given the context's current
        // origin.
        gc->resetFromWindow(this, gc->originX, gc->originY);
    }
    sendDrawWindow(gcObject);
}

void ULargeTextWindow::draw(UObject* gcObject) {
    drawBackground(gcObject);
    auto* gc = dynamic_cast<UGC*>(gcObject);
    const float width = scriptValueAt<float>(*this, w::Width);
    const float height = scriptValueAt<float>(*this, w::Height);
    const float hMargin = scriptValueAt<float>(*this, t::hMargin);
    const float vMargin = scriptValueAt<float>(*this, t::vMargin);
    const std::vector<TextRow> rows = layoutRows(width - 2.0f * hMargin);
    if (gc && !rows.empty()) {
        const uint8_t vAlign = scriptValueAt<uint8_t>(*this, t::VAlign);
        // With height 100, a block of 40 and vMargin 5, alignment 2 starts at 55, alignment 0 at
        // 5, and other values centre at 30.
        const float block = blockHeight(rows.size());
        // Centring adds no margin: a block taller than the window starts above its top.
        float y = vAlign == 2   ? height - block - vMargin
                  : vAlign == 0 ? vMargin
                                : std::trunc((height - block) * 0.5f);
        // The clip rectangle adds the context's origin, while the x and y handed to drawTextRows
        // do not. The pop after the loop must stay paired with this push, or the drawing in
        // sendDrawWindow would still be clipped.
        gc->pushClipRect(gc->originX + hMargin, gc->originY + vMargin, width - 2.0f * hMargin,
                         height - 2.0f * vMargin);
        const uint8_t hAlign = scriptValueAt<uint8_t>(*this, t::HAlign);
        const std::string content = textValue();
        const float pitch = rowPitch();
        for (const TextRow& row : rows) {
            // With width 100, a row of 31 and hMargin 5, alignment 2 gives 64, alignment 1 gives
            // 34 (34.5 truncated), and other values keep 5.
            float x = hMargin;
            if (hAlign == 2)
                x = width - row.width - hMargin;
            else if (hAlign == 1)
                x = std::trunc((width - row.width) * 0.5f);
            gc->drawTextRows(content, row, x, y);
            y += pitch;
        }
        gc->popClipRect();
    }
    sendDrawWindow(gcObject);
}

} // namespace hv::extension
