/*
 * Breaks text into lines greedily: wordEnd proposes the next break, widthOf measures the line up
 * to it, and wrapFontText keeps the longest run of words that fits. Lines are byte ranges into the
 * caller's text, which must outlive their use.
 */
#include "natives/canvas/WrapFontText.h"

#include "package/resources/UFont.h"

namespace hv {

namespace {

// The end of the word that starts at `at`: its non-spaces, then its spaces.
size_t wordEnd(std::string_view text, size_t at) {
    while (at < text.size() && text[at] != ' ')
        ++at;
    while (at < text.size() && text[at] == ' ')
        ++at;
    return at;
}

float widthOf(const UFont* font, std::string_view text, size_t start, size_t end, float spacing) {
    return UFont::textWidth(font, end - start, reinterpret_cast<const uint8_t*>(text.data()) + start, spacing);
}

} // namespace

float wrapFontText(const UFont* font, std::string_view text, std::vector<WrappedLine>* lines, float& maxWidth,
                   float wrapWidth, float spacing) {
    maxWidth = 0.0f;
    const float lineHeight = UFont::lineHeight(font);
    if (text.empty())
        return lineHeight;

    size_t count = 0;
    size_t start = 0;
    while (start < text.size()) {
        // Each candidate is measured from the line start again, as the line would be drawn.
        size_t end = start;
        // With wrapWidth 50 and words 30, 20 and 10 wide, unspaced, the first line takes two
        // words, since exactly 50 still fits, and the third starts a new line.
        while (true) {
            const size_t next = wordEnd(text, end);
            const float candidate = widthOf(font, text, start, next, spacing);
            // The end > start test lets a line take its first word even when it is too wide;
            // otherwise start would never advance and the outer loop would not end.
            if (candidate > wrapWidth && end > start)
                break;
            end = next;
            if (candidate > wrapWidth || next == text.size())
                break;
        }
        const float width = widthOf(font, text, start, end, spacing);
        if (width > maxWidth)
            maxWidth = width;
        if (lines)
            lines->push_back({start, end - start, width});
        ++count;
        start = end;
        while (start < text.size() && text[start] == ' ')
            ++start;
    }
    return lineHeight * static_cast<float>(count);
}

} // namespace hv
