/*
 * Compares and converts text byte by byte through foldAscii and upperAscii, leaving the input
 * unchanged.
 */
#include "core/AsciiCase.h"

namespace hv {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // Folding never changes a length, so unequal sizes settle it and b[i] stays in range below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

std::string foldedCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = foldAscii(c);
    return out;
}

std::string upperCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upperAscii(c);
    return out;
}

} // namespace hv
