/*
 * Works on script strings as byte views with explicit lengths, so a zero byte is ordinary data.
 * The range functions only narrow the caller's view and allocate nothing; the String variants copy
 * that view into an owned string. A view stays valid no longer than the bytes it was cut from.
 */
#include "vm/system/StringOps.h"

#include "core/AsciiCase.h"

#include <algorithm>

namespace hv::vm {

int compareBytes(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Plain char may be signed, which would sort byte 200 below byte 65.
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int32_t findSubstring(std::string_view s, std::string_view t) {
    const size_t at = s.find(t);
    return at == std::string_view::npos ? -1 : static_cast<int32_t>(at);
}

std::string_view midRange(std::string_view s, int32_t i, int32_t n) {
    const auto length = static_cast<uint32_t>(s.size());
    // A negative i turns into a huge unsigned value and is clamped to the length, so nothing is
    // left to take.
    const uint32_t start = std::min(static_cast<uint32_t>(i), length);
    // The sum wraps modulo 2^32: i = 2, n = 3 ends at 5, i = 5, n = -1 ends at 4 and gives
    // nothing, but i = 2, n = -3 wraps to 4294967295 and gives the rest of the string.
    const uint32_t end = static_cast<uint32_t>(i) + static_cast<uint32_t>(n);
    if (end < start)
        return {};
    return s.substr(start, std::min(end, length) - start);
}

std::string_view leftRange(std::string_view s, int32_t n) {
    if (n <= 0 || s.empty())
        return {};
    // substr cuts a count beyond the end down to what is there.
    return s.substr(0, static_cast<uint32_t>(n));
}

std::string_view rightRange(std::string_view s, int32_t n) {
    // Signed 64-bit, so that a negative n compares as negative here.
    const auto length = static_cast<int64_t>(s.size());
    if (n > length)
        return s;
    if (n <= 0)
        return {};
    return s.substr(static_cast<size_t>(length - n));
}

std::string midString(std::string_view s, int32_t i, int32_t n) {
    return std::string(midRange(s, i, n));
}

std::string leftString(std::string_view s, int32_t n) {
    return std::string(leftRange(s, n));
}

std::string rightString(std::string_view s, int32_t n) {
    return std::string(rightRange(s, n));
}

std::string capsString(std::string_view s) {
    std::string result(s);
    for (char& c : result)
        c = upperAscii(c);
    return result;
}

std::string chrString(int32_t code) {
    // Codes wrap at 65536: 65601 gives "A", while -1 becomes 65535 and so "?".
    const uint32_t unit = static_cast<uint32_t>(code) & 0xFFFFu;
    if (unit == 0)
        return {};
    if (unit > 255)
        return "?";
    return std::string(1, static_cast<char>(unit));
}

int32_t ascOf(std::string_view s) {
    return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

} // namespace hv::vm
