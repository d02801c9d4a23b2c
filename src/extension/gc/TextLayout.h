#pragma once

#include "extension/WindowResources.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace hv {
class UFont;
class UObject;
} // namespace hv

// GUI text: bytes with metacharacters ("|b" bold, "|!b" bold off, "|cRRGGBB" and "|p0".."|p7" colours,
// "|!c" and "|!p" back to the style colour, "|&" underline the next character, a bar before any other
// character that character itself), broken into lines at newlines and, given a wrap width, between
// words. Every caller walks lines the same way: position 0 and a zero state, then layoutTextLine until
// hasLine is false, each line's next and state starting the following one.
namespace hv::extension {

class UGC;
class UWindow;
struct TextLine;

struct TextStyle {
    UObject* normalFont = nullptr; // none: characters take no room and are not drawn
    UObject* boldFont = nullptr;
    uint8_t parseMetachars = 0;
    float vSpacing = 0.0f; // added below every line
    Color colour;          // when no colour metacharacter is in force

    static TextStyle fromWindow(const UWindow& window);
    static TextStyle fromGC(const UGC& gc);

    // The tallest glyph of the line; a line without one is as high as the space of its last font.
    float lineHeight(std::string_view text, const TextLine& line, bool bold) const;
    // Both set to 0, then measureTextBlock.
    void measure(std::string_view text, float wrapWidth, float& width, float& height) const;
};

// What carries from one line to the next.
struct TextState {
    uint8_t bold = 0;
    uint8_t colourOverride = 0; // `colour` is in force, not the style's
    uint8_t endedWithNewline = 0;
    uint8_t underline = 0; // the mark of the last character laid out
    Color colour;
};

struct TextLine {
    bool hasLine = false;
    size_t start = 0;
    size_t end = 0;  // end of what is drawn (exclusive)
    size_t next = 0; // where the next line begins
    float width = 0.0f;
    TextState state; // after the line
};

// One laid-out row: its extent, its height without spacing and the state it starts in.
struct TextRow {
    size_t start = 0;
    size_t end = 0;
    float width = 0.0f;
    float height = 0.0f;
    uint8_t bold = 0;
    uint8_t colourOverride = 0;
    Color colour;
};

// Reads metacharacters from `position` into the state until an ordinary character; its index, or `end`
// when the text ends first. Without parsing every byte is ordinary.
size_t readToCharacter(std::string_view text, size_t position, size_t end, bool parse, const Color& styleColour,
                       TextState& state);
// Two hexadecimal digits as a byte; false, with the first digit's value × 16 kept and the position after it,
// when only one is there.
bool parseHexByte(std::string_view text, size_t& position, size_t end, uint8_t& out);

TextLine layoutTextLine(const TextStyle& style, std::string_view text, size_t start, size_t end,
                        TextState state, float wrapWidth);
// Widens `width` to the widest line and adds every line's height and spacing to `height`.
void measureTextBlock(const TextStyle& style, std::string_view text, float wrapWidth, float& width, float& height);
std::vector<TextRow> layoutTextRows(const TextStyle& style, std::string_view text, float wrapWidth);
// Every byte's glyph, no metacharacters.
void measureRawString(UObject* font, std::string_view text, float& width, float& height);
// The width of a character's glyph, 0 without one.
float glyphAdvance(const UFont* font, uint8_t character);

} // namespace hv::extension
