/*
 * Decodes the metacharacters in GUI text. readToCharacter applies each one to the caller's state
 * and stops at the next byte to lay out or draw, so a caller handles that byte and resumes one
 * past it. Layout, measuring and drawing depend on it skipping the same bytes for each of them.
 */
#include "extension/gc/TextLayout.h"

#include <array>
#include <cctype>

namespace hv::extension {

namespace {

// The colours of "|p0" to "|p7".
constexpr std::array<Color, 8> textPalette{{{0, 0, 0, 255},
                                            {255, 255, 255, 255},
                                            {255, 0, 0, 255},
                                            {0, 255, 0, 255},
                                            {255, 255, 0, 255},
                                            {0, 0, 255, 255},
                                            {255, 0, 255, 255},
                                            {0, 255, 255, 255}}};

int lowerAt(std::string_view text, size_t position) {
    return std::tolower(static_cast<unsigned char>(text[position]));
}

// 'F' gives 'f' - 'a' + 10 = 15. The unsigned cast is needed because the character tests do not
// accept negative values.
int hexValue(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isdigit(u))
        return u - '0';
    if (std::isxdigit(u))
        return std::tolower(u) - 'a' + 10;
    return -1;
}

} // namespace

bool parseHexByte(std::string_view text, size_t& position, size_t end, uint8_t& out) {
    out = 0;
    if (position >= end)
        return false;
    const int high = hexValue(text[position]);
    if (high < 0)
        return false;
    // "7F" gives 7 × 16 = 112, then 112 + 15 = 127, and the position ends after both digits.
    out = static_cast<uint8_t>(high * 16);
    if (++position >= end)
        return false;
    const int low = hexValue(text[position]);
    if (low < 0)
        return false;
    out = static_cast<uint8_t>(out + low);
    ++position;
    return true;
}

size_t readToCharacter(std::string_view text, size_t position, size_t end, bool parse, const Color& styleColour,
                       TextState& state) {
    size_t p = position;
    // Loops because metacharacters can follow one another: "|b|c00FF00x" turns bold on, sets green
    // and returns 10, the index of x.
    while (p < end) {
        if (!parse || text[p] != '|')
            return p;
        // A bar, "|!" or "|p" cut off by the end is used up without effect.
        if (p + 1 >= end)
            return end;
        // Lower case is compared, so "|B" works like "|b".
        switch (lowerAt(text, p + 1)) {
        case 'b':
            state.bold = 1;
            p += 2;
            break;
        case '&':
            state.underline = 1;
            p += 2;
            break;
        case 'c': {
            p += 2;
            std::array<uint8_t, 3> rgb{};
            // The break leaves only this loop, and the colour is still applied with the missing
            // parts 0. "|cFFzz" gives red 255, green 0 and blue 0, and reading goes on at the
            // first z.
            for (uint8_t& component : rgb)
                if (!parseHexByte(text, p, end, component))
                    break;
            state.colourOverride = 1;
            state.colour = {rgb[0], rgb[1], rgb[2], 255};
            break;
        }
        case 'p':
            if (p + 2 >= end)
                return end;
            if (text[p + 2] >= '0' && text[p + 2] <= '7') {
                state.colourOverride = 1;
                state.colour = textPalette[static_cast<size_t>(text[p + 2] - '0')];
                p += 3;
            } else {
                // "|p9" loses its bar and p, and the 9 is then read as ordinary text.
                p += 2;
            }
            break;
        case '!':
            if (p + 2 >= end)
                return end;
            switch (lowerAt(text, p + 2)) {
            case 'b':
                state.bold = 0;
                break;
            case 'c':
            case 'p':
                state.colourOverride = 0;
                state.colour = styleColour;
                break;
            default:
                return p + 2; // "|!" dropped, the character read as it stands
            }
            p += 3;
            break;
        default:
            // For "||" this is the index of the second bar, returned without looping so that it is
            // not taken as the start of another metacharacter.
            return p + 1; // the bar dropped, the character read as it stands
        }
    }
    return end;
}

} // namespace hv::extension
