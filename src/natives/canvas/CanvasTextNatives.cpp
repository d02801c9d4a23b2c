// Measuring and drawing text on the canvas.
#include "natives/canvas/CanvasHost.h"
#include "natives/canvas/CanvasNatives.h"
#include "natives/canvas/CanvasProperties.h"
#include "natives/canvas/WrapFontText.h"

#include "core/Frame.h"
#include "vm/system/NativeParameters.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hv::natives {

namespace {

using namespace offsets;

// The pointer refers into the string itself, so the string must stay alive and unchanged while it
// is in use; start is a byte offset such as a WrappedLine's.
const uint8_t* bytesOf(const std::string& text, size_t start = 0) {
    return reinterpret_cast<const uint8_t*>(text.data()) + start;
}

} // namespace

// All parameters are read in order and closed before the first return, so the frame is left the
// same on each path. A null self leaves both outputs untouched, while a null font sets them to 0.
void nativeWrappedTextExtent(UObject* self, Frame& frame, void*) {
    const std::string text = vm::readParameter<std::string>(frame);
    float* width = vm::readInPlace<float>(frame);
    float* height = vm::readInPlace<float>(frame);
    frame.endParameters();
    if (self == nullptr)
        return;
    // The cursor is kept to whole pixels; truncating in float stays defined for any value.
    const float curX = std::trunc(canvas::value(*self, Canvas::CurX));
    const float curY = std::trunc(canvas::value(*self, Canvas::CurY));
    UFont* font = canvas::font(*self);
    float maxWidth = 0.0f;
    const float total = wrapFontText(font, text, nullptr, maxWidth, canvas::value(*self, Canvas::ClipX),
                                     canvas::value(*self, Canvas::SpaceX));
    // Measuring has a side effect: the cursor is written back without its fraction, so a CurX of
    // 10.7 becomes 10, even when there is no font.
    canvas::set(*self, Canvas::CurX, curX);
    canvas::set(*self, Canvas::CurY, curY);
    *width = font ? std::trunc(maxWidth) : 0.0f;
    *height = font ? std::trunc(total) : 0.0f;
}

// Lays the text out with wrapFontText, draws the lines from the cursor and then moves the cursor.
// Without a font it returns before the cursor changes, so even newLine has no effect.
void nativeDrawWrappedText(UObject* self, Frame& frame, void*) {
    const std::string text = vm::readParameter<std::string>(frame);
    const bool newLine = vm::readOptionalParameter<bool>(frame, true);
    frame.endParameters();
    UFont* font = self ? canvas::font(*self) : nullptr;
    if (font == nullptr)
        return;
    const float clipX = canvas::value(*self, Canvas::ClipX);
    const float spaceX = canvas::value(*self, Canvas::SpaceX);
    const bool styled = canvas::style(*self) != 0;
    // With style 0 both stay 0: nothing is drawn and CurX gains nothing, but newLine still acts.
    float width = 0.0f;
    float height = 0.0f;
    std::vector<WrappedLine> lines;
    if (styled) {
        float maxWidth = 0.0f;
        // Truncated as in nativeWrappedTextExtent, so both report the same size: three lines of
        // 12.5 give 37.
        height = std::trunc(wrapFontText(font, text, &lines, maxWidth, clipX, spaceX));
        width = std::trunc(maxWidth);
    }

    const float curX = canvas::value(*self, Canvas::CurX);
    // A missing canvas skips only the drawing; the cursor still moves below, so a script's layout
    // does not depend on one being lent.
    if (Canvas2D* target = canvasHost().canvas; target && styled) {
        const float orgX = canvas::value(*self, Canvas::OrgX);
        const float orgY = canvas::value(*self, Canvas::OrgY);
        const bool centred = scriptBoolAt(*self, Canvas::bCenter);
        const float lineHeight = UFont::lineHeight(font);
        const uint8_t style = canvas::drawStyle(*self);
        const CanvasColor color = canvas::drawColor(*self);
        float y = canvas::value(*self, Canvas::CurY);
        for (const WrappedLine& line : lines) {
            const float x = centred ? curX + (clipX - line.width) * 0.5f : curX;
            UFont::drawText(*target, font, line.length, bytesOf(text, line.start), style, orgX + x, orgY + y, color,
                            spaceX);
            y += lineHeight;
        }
    }

    // CurX moves by the widest line, not by the last one.
    canvas::set(*self, Canvas::CurX, curX + width);
    // Must come before the newline step, which adds CurYL to CurY and then zeroes it.
    canvas::raiseLineHeight(*self, height);
    if (newLine) {
        canvas::set(*self, Canvas::CurX, 0.0f);
        canvas::set(*self, Canvas::CurY, canvas::value(*self, Canvas::CurY) + canvas::value(*self, Canvas::CurYL));
        canvas::set(*self, Canvas::CurYL, 0.0f);
    }
}

// Draws the text as one unwrapped run and leaves the cursor where it was.
void nativeDrawClippedText(UObject* self, Frame& frame, void*) {
    const std::string text = vm::readParameter<std::string>(frame);
    // The value is unused, but it has to be read so that the frame moves past it.
    vm::readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    Canvas2D* target = canvasHost().canvas;
    UFont* font = self ? canvas::font(*self) : nullptr;
    if (target == nullptr || font == nullptr || canvas::style(*self) == 0)
        return;
    const float orgX = canvas::value(*self, Canvas::OrgX);
    const float orgY = canvas::value(*self, Canvas::OrgY);
    // The clip stays on the shared canvas until clearClip below, so no return may come between the
    // two.
    target->setClip(orgX, orgY, canvas::value(*self, Canvas::ClipX), canvas::value(*self, Canvas::ClipY));
    UFont::drawText(*target, font, text.size(), bytesOf(text), canvas::drawStyle(*self),
                    orgX + canvas::value(*self, Canvas::CurX), orgY + canvas::value(*self, Canvas::CurY),
                    canvas::drawColor(*self), canvas::value(*self, Canvas::SpaceX));
    target->clearClip();
}

// Adds up glyph widths without wrapping or SpaceX. Without a font the outputs keep their values.
void nativeTextExtent(UObject* self, Frame& frame, void*) {
    const std::string text = vm::readParameter<std::string>(frame);
    float* width = vm::readInPlace<float>(frame);
    float* height = vm::readInPlace<float>(frame);
    frame.endParameters();
    UFont* font = self ? canvas::font(*self) : nullptr;
    if (font == nullptr)
        return;
    float sum = 0.0f;
    float tallest = 0.0f;
    for (const char c : text) {
        // The cast keeps bytes from 128 up from turning negative where char is signed. A character
        // without a glyph adds nothing; glyphs of 7x12 and 9x10 give 16 by 12.
        if (const FontGlyph* glyph = UFont::glyph(font, static_cast<uint8_t>(c))) {
            sum += static_cast<float>(glyph->width);
            tallest = std::max(tallest, static_cast<float>(glyph->height));
        }
    }
    *width = sum;
    *height = tallest;
}

} // namespace hv::natives
