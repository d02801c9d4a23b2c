/*
 * Breaks GUI text into lines and measures them. layoutTextLine finds one line at a time;
 * measureTextBlock and layoutTextRows call it in a loop, feeding each line's next position and
 * state into the following call. Heights come from a second scan of each finished line, which
 * needs the bold state the line started in. Style values are read from a window or a graphics
 * context beforehand, so the layout itself depends on neither.
 */
#include "extension/gc/TextLayout.h"

#include "core/ScriptValues.h"
#include "extension/UWindow.h"
#include "extension/gc/UGC.h"
#include "package/resources/UFont.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::extension {

namespace {

// The longest line when nothing wraps.
constexpr float unwrappedLimit = 500000.0f;

// Newline is absent because it ends the line before this test is reached.
bool isBreakingSpace(uint8_t c) {
    return c == 9 || c == 11 || c == 12 || c == 13 || c == 32;
}

float glyphHeight(const UFont* font, uint8_t character) {
    const FontGlyph* glyph = UFont::glyph(font, character);
    return glyph ? static_cast<float>(glyph->height) : 0.0f;
}

// The style's two fonts, loaded, each null when it is no font.
struct Fonts {
    explicit Fonts(const TextStyle& style) : normal(loadedFont(style.normalFont)), bold(loadedFont(style.boldFont)) {}
    const UFont* of(bool isBold) const { return isBold ? bold : normal; }
    const UFont* normal;
    const UFont* bold;
};

TextLine finishLine(size_t start, size_t end, size_t next, float width, const TextState& after,
                    const TextState& incoming) {
    TextLine line;
    line.start = start;
    line.end = end;
    line.next = next;
    line.width = width;
    line.state = after;
    // An empty line counts only after a newline. "a\n" gives the line "a", then an empty line, and
    // the third call reports none, because the second cleared endedWithNewline.
    line.hasLine = next > start || incoming.endedWithNewline;
    return line;
}

} // namespace

float glyphAdvance(const UFont* font, uint8_t character) {
    const FontGlyph* glyph = UFont::glyph(font, character);
    return glyph ? static_cast<float>(glyph->width) : 0.0f;
}

TextStyle TextStyle::fromWindow(const UWindow& window) {
    namespace w = offsets::Window;
    TextStyle style;
    style.normalFont = scriptValueAt<UObject*>(window, w::normalFont);
    style.boldFont = scriptValueAt<UObject*>(window, w::boldFont);
    style.parseMetachars = scriptBoolAt(window, w::bSpecialText) ? 1 : 0;
    style.vSpacing = scriptValueAt<float>(window, w::textVSpacing);
    style.colour = scriptValueAt<Color>(window, w::TextColor);
    return style;
}

TextStyle TextStyle::fromGC(const UGC& gc) {
    namespace g = offsets::GC;
    TextStyle style;
    style.normalFont = scriptValueAt<UObject*>(gc, g::normalFont);
    style.boldFont = scriptValueAt<UObject*>(gc, g::boldFont);
    style.parseMetachars = scriptBoolAt(gc, g::bParseMetachars) ? 1 : 0;
    style.vSpacing = scriptValueAt<float>(gc, g::textVSpacing);
    style.colour = scriptValueAt<Color>(gc, g::TextColor);
    return style;
}

// Accepts one character at a time. `committed` is the state after the last accepted character,
// `working` includes the metacharacters before the current one, and `wordState` is the state
// before the current word. The state returned always belongs to `next`, so metacharacters lying
// after that position are read again by the following line and not applied too early.
TextLine layoutTextLine(const TextStyle& style, std::string_view text, size_t start, size_t end, TextState state,
                        float wrapWidth) {
    end = std::min(end, text.size());
    const float limit = wrapWidth > 0.0f ? wrapWidth : unwrappedLimit;
    const Fonts fonts(style);
    const bool parse = style.parseMetachars != 0;
    TextState committed = state;
    const UFont* font = fonts.of(committed.bold);
    size_t p = start;
    float width = 0.0f;
    size_t breakAt = start; // end of the last word before whitespace
    float breakWidth = 0.0f;
    size_t wordStart = start;
    TextState wordState;
    // Starting as if in whitespace lets the first word set wordStart and keeps leading blanks from
    // counting as a place to break.
    bool inSpace = true;
    bool sawSpace = false;
    bool haveBreak = false; // the whitespace after the last word overflowed: the line ends there
    bool first = true;
    TextState working;
    bool ranIntoEnd = false; // metacharacters ran to the end of the text
    while (p < end) {
        working = committed;
        working.underline = 0;
        const size_t i = readToCharacter(text, p, end, parse, style.colour, working);
        if (i >= end) {
            ranIntoEnd = true;
            break;
        }
        const auto c = static_cast<uint8_t>(text[i]);
        // A zero byte ends the line as a newline does, but does not by itself call for an empty
        // line after it.
        if (c == 0 || c == '\n') {
            TextState after = working;
            after.endedWithNewline = c == '\n' ? 1 : 0;
            return finishLine(start, haveBreak ? breakAt : p, i + 1, haveBreak ? breakWidth : width, after, state);
        }
        if (isBreakingSpace(c)) {
            if (!inSpace) {
                // Only the first blank after a word is recorded, so a line broken here leaves out
                // the whole run of blanks.
                breakAt = p;
                breakWidth = width;
                sawSpace = true;
                inSpace = true;
            }
        } else if (inSpace) {
            // The blanks that overflowed have been passed over, and this word opens the next line.
            if (haveBreak)
                return finishLine(start, breakAt, p, breakWidth, committed, state);
            wordStart = p;
            wordState = committed;
            inSpace = false;
        }
        if (working.bold != committed.bold)
            font = fonts.of(working.bold);
        if (font) {
            const float advance = glyphAdvance(font, c);
            // Strictly greater: a line may be exactly as wide as the limit. The first character always stays.
            if (width + advance > limit && !first) {
                // A word with no break before it is cut at the limit: seven glyphs of 10 in a
                // limit of 50 give five here and two on the next line.
                if (!sawSpace)
                    return finishLine(start, p, p, width, committed, state);
                if (breakAt < wordStart)
                    return finishLine(start, breakAt, wordStart, breakWidth, wordState, state);
                // The overflowing character is itself a blank after the last word, since breakAt
                // lies past wordStart. Scanning goes on to swallow the remaining blanks.
                haveBreak = true;
            }
            width += advance;
        }
        committed = working;
        p = i + 1;
        // Each line keeps at least one character, so a limit narrower than a glyph still moves
        // `next` forward and the callers' loops end.
        first = false;
    }
    // When the loop stopped normally or never ran, `working` is out of date or unset; only
    // trailing metacharacters leave their effect in it.
    if (!ranIntoEnd) {
        working = committed;
        working.underline = 0;
    }
    TextState after = working;
    after.endedWithNewline = 0;
    return finishLine(start, haveBreak ? breakAt : p, end, haveBreak ? breakWidth : width, after, state);
}

// Of the incoming state only bold matters, as it chooses the font. The caller must pass the value
// from the start of the line.
float TextStyle::lineHeight(std::string_view text, const TextLine& line, bool bold) const {
    const Fonts fonts(*this);
    TextState state;
    state.bold = bold ? 1 : 0;
    const UFont* lastFont = fonts.of(bold);
    float height = 0.0f;
    const size_t end = std::min(line.end, text.size());
    for (size_t p = line.start; p < end;) {
        const size_t i = readToCharacter(text, p, end, parseMetachars != 0, colour, state);
        if (i >= end)
            break;
        const auto c = static_cast<uint8_t>(text[i]);
        if (c == 0)
            break;
        lastFont = fonts.of(state.bold);
        if (c != '\n' && lastFont)
            height = std::max(height, glyphHeight(lastFont, c));
        p = i + 1;
    }
    if (height < 1.0f && lastFont)
        height = glyphHeight(lastFont, ' ');
    return height;
}

void measureTextBlock(const TextStyle& style, std::string_view text, float wrapWidth, float& width, float& height) {
    TextState state;
    for (size_t p = 0;;) {
        const TextLine line = layoutTextLine(style, text, p, text.size(), state, wrapWidth);
        if (!line.hasLine)
            return;
        width = std::max(width, line.width);
        height += style.lineHeight(text, line, state.bold != 0) + style.vSpacing;
        p = line.next;
        state = line.state;
    }
}

void TextStyle::measure(std::string_view text, float wrapWidth, float& width, float& height) const {
    width = 0.0f;
    height = 0.0f;
    measureTextBlock(*this, text, wrapWidth, width, height);
}

std::vector<TextRow> layoutTextRows(const TextStyle& style, std::string_view text, float wrapWidth) {
    std::vector<TextRow> rows;
    TextState state;
    for (size_t p = 0;;) {
        const TextLine line = layoutTextLine(style, text, p, text.size(), state, wrapWidth);
        if (!line.hasLine)
            return rows;
        // Storing the starting bold and colour lets drawTextRows draw a row without walking the
        // rows before it.
        rows.push_back({line.start, line.end, line.width, style.lineHeight(text, line, state.bold != 0), state.bold,
                        state.colourOverride, state.colour});
        p = line.next;
        state = line.state;
    }
}

// The text is treated as a single row: a newline does not start another, and a font that does not
// load gives 0 by 0.
void measureRawString(UObject* font, std::string_view text, float& width, float& height) {
    width = 0.0f;
    height = 0.0f;
    const UFont* loaded = loadedFont(font);
    if (!loaded)
        return;
    for (char c : text) {
        if (const FontGlyph* glyph = UFont::glyph(loaded, static_cast<uint8_t>(c))) {
            width += static_cast<float>(glyph->width);
            height = std::max(height, static_cast<float>(glyph->height));
        }
    }
}

} // namespace hv::extension
