#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace hv {

class UFont;

// One line of wrapped text: its bytes in the text and its width, trailing spaces included.
struct WrappedLine {
    size_t start = 0;
    size_t length = 0;
    float width = 0.0f;
};

// Lays the text out in lines no wider than `wrapWidth` where it can: a line breaks only between words (a
// run of non-spaces with the spaces after it; leading spaces are a word of their own), a word is never
// split, and the next line starts at the next non-space. Returns the line height times the number of
// lines (one line for an empty text, which adds no entry to `lines`); `maxWidth` gets the widest line.
// Widths are the font's, with `spacing` after each glyph; a null font measures everything as 0.
float wrapFontText(const UFont* font, std::string_view text, std::vector<WrappedLine>* lines, float& maxWidth,
                   float wrapWidth, float spacing);

} // namespace hv
