// Comment texts and the 16-bit units files store them in. Texts of characters below 256, in whatever 8-bit
// encoding, go one unit per byte and come back byte for byte; only UTF-8 with a character of 256 or more
// (within 16 bits) is stored as its code points, and comes back as UTF-8.
#include "conversation/ConFileFormat.h"

#include <algorithm>
#include <optional>

namespace hv::compiler {

namespace {

bool isContinuation(uint8_t byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// The code points of UTF-8 of one to three bytes a character, overlong forms included; nothing when the
// bytes are no such UTF-8.
std::optional<std::vector<uint16_t>> decodeUtf8(const std::string& text) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        size_t length = 1;
        uint32_t unit = lead;
        if (lead >= 0xC0 && lead <= 0xDF) {
            length = 2;
            unit = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            unit = lead & 0x0F;
        } else if (lead >= 0x80) {
            return std::nullopt;
        }
        if (length > text.size() - i)
            return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if (!isContinuation(next))
                return std::nullopt;
            unit = (unit << 6) | (next & 0x3F);
        }
        units.push_back(static_cast<uint16_t>(unit));
        i += length;
    }
    return units;
}

} // namespace

std::vector<uint16_t> conTextToUnits(const std::string& text) {
    if (std::optional<std::vector<uint16_t>> decoded = decodeUtf8(text);
        decoded && std::ranges::any_of(*decoded, [](uint16_t unit) { return unit >= 256; }))
        return std::move(*decoded);
    std::vector<uint16_t> units;
    units.reserve(text.size());
    for (char c : text)
        units.push_back(static_cast<uint8_t>(c));
    return units;
}

std::string conUnitsToText(const std::vector<uint16_t>& units) {
    std::string text;
    if (std::ranges::none_of(units, [](uint16_t unit) { return unit > 255; })) {
        for (uint16_t unit : units)
            text.push_back(static_cast<char>(unit));
        return text;
    }
    for (uint16_t unit : units) {
        if (unit < 0x80) {
            text.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            text.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return text;
}

} // namespace hv::compiler
