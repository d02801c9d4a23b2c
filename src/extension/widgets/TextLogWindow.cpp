/*
 * Keeps a queue of coloured text lines, each with an optional expiry time, and draws them so that
 * the newest stay in view. Lines join at the back and leave from the front, either when tick moves
 * the clock past their expiry or when the log is cleared. Each change to the queue asks the parent
 * for a new layout, which comes back as a preferred size request that measures the lines. Drawing
 * measures them again at the actual width.
 */
#include "extension/widgets/UTextLogWindow.h"

#include "core/ScriptValues.h"
#include "extension/gc/TextLayout.h"
#include "extension/gc/UGC.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <vector>

namespace hv::extension {

namespace textLogSlots = offsets::TextLogWindow;
namespace t = offsets::TextWindow;
namespace g = offsets::GC;

namespace {

// Wrap width for a log whose width is left open: no line is that long.
constexpr float openWrapWidth = 1.0e9f;

} // namespace

void UTextLogWindow::addLine(const std::string& text, const Color& colour) {
    const float timeout = scriptValueAt<float>(*this, textLogSlots::textTimeout);
    // The expiry is an absolute clock value: a timeout of 5 at clock 12.5 gives 17.5. Zero marks a
    // line that never expires. Changing the timeout later does not affect lines already added.
    lines.push_back({text, colour, timeout > 0.0f ? clock + static_cast<double>(timeout) : 0.0});
    askParentForReconfigure(this);
}

void UTextLogWindow::clearLines() {
    lines.clear();
    askParentForReconfigure(this);
}

void UTextLogWindow::tick(float seconds) {
    // While paused the clock stands still, so lines keep their remaining time: one due at 17.5
    // with the clock at 15 still has 2.5 seconds after any pause.
    if (!scriptBoolAt(*this, textLogSlots::bPaused)) {
        clock += static_cast<double>(seconds);
        // Only the front line is looked at: one that never expires holds back all behind it.
        bool removed = false;
        while (!lines.empty() && lines.front().expiry > 0.0 && lines.front().expiry <= clock) {
            lines.pop_front();
            removed = true;
        }
        // One request covers all lines removed in this tick.
        if (removed)
            askParentForReconfigure(this);
    }
    if (!pendingKill)
        UWindow::tick(seconds);
}

void UTextLogWindow::parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                                  float& height) {
    const float hMargin = scriptValueAt<float>(*this, t::hMargin);
    const float wrap = widthGiven ? std::max(0.0f, width - 2.0f * hMargin) : openWrapWidth;
    const TextStyle style = TextStyle::fromWindow(*this);
    float widest = 0.0f;
    float total = 0.0f;
    for (const LogLine& line : lines) {
        float w = 0.0f;
        float h = 0.0f;
        style.measure(line.text, wrap, w, h);
        widest = std::max(widest, w);
        total += h;
    }
    // The line limits apply to the text alone, before the margins are added, and do nothing when
    // the height is given.
    clampHeightToLines(heightGiven, total);
    if (!widthGiven)
        width = 2.0f * hMargin + std::max(scriptValueAt<float>(*this, t::MinWidth), widest);
    if (!heightGiven)
        height = 2.0f * scriptValueAt<float>(*this, t::vMargin) + total;
    UWindow::parentRequestedPreferredSize(widthGiven, width, heightGiven, height);
}

void UTextLogWindow::draw(UObject* gcObject) {
    drawBackground(gcObject);
    const float hMargin = scriptValueAt<float>(*this, t::hMargin);
    const float vMargin = scriptValueAt<float>(*this, t::vMargin);
    const float innerWidth = std::max(0.0f, width() - 2.0f * hMargin);
    const float innerHeight = std::max(0.0f, height() - 2.0f * vMargin);
    const TextStyle style = TextStyle::fromWindow(*this);
    std::vector<float> heights;
    // The heights are kept because the total must be known before the first line can be placed.
    heights.reserve(lines.size());
    float total = 0.0f;
    for (const LogLine& line : lines) {
        float w = 0.0f;
        float h = 0.0f;
        style.measure(line.text, innerWidth, w, h);
        heights.push_back(h);
        total += h;
    }
    setScriptValueAt(*this, textLogSlots::bTooTall, uint32_t{total > innerHeight ? 1u : 0u});
    if (auto* gc = dynamic_cast<UGC*>(gcObject)) {
        const uint8_t hAlign = scriptValueAt<uint8_t>(*this, t::HAlign);
        // Text that fits starts at the top margin; text that does not is shifted up so its end
        // meets the bottom margin. With vMargin 3, innerHeight 100 and total 120, y starts at -17.
        float y = vMargin + std::min(0.0f, innerHeight - total);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (y + heights[i] > vMargin) {
                setScriptValueAt(*gc, g::HAlign, hAlign);
                setScriptValueAt(*gc, g::VAlign, uint8_t{0});
                setScriptValueAt(*gc, g::bWordWrap, uint32_t{1});
                setScriptValueAt(*gc, g::TextColor, lines[i].colour);
                gc->drawText(lines[i].text, hMargin, y, innerWidth, heights[i]);
            }
            y += heights[i];
        }
        // The loop leaves its last colour and alignment in the context, so it is reset from the
        // window before sendDrawWindow passes it on.
        gc->resetFromWindow(this, gc->originX, gc->originY);
    }
    sendDrawWindow(gcObject);
}

} // namespace hv::extension
