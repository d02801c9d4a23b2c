/*
 * Reads and writes the small pieces of T3D text: vectors, keywords, "key=" values and integers.
 * Two sets of rules live side by side. The T3D functions split at whitespace, while the poly
 * functions also accept punctuation after a keyword or value. The consume functions advance the
 * caller's view only on a match, so a caller can try one keyword after another on the same line.
 */
#include "mapfiles/T3DText.h"

#include "core/AsciiCase.h"
#include "core/CLocale.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace hv {

namespace {

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

float leadingFloat(std::string_view text) {
    // strtod needs a terminated string, which a view does not promise, and the C locale keeps '.'
    // as the decimal point. Text that does not start with a number gives 0.
    const std::string copy(text);
    ScopedCLocale c;
    return static_cast<float>(std::strtod(copy.c_str(), nullptr));
}

} // namespace

std::string formatT3DVector(float x, float y, float z) {
    char buffer[160];
    ScopedCLocale c;
    // Each number takes at least 13 characters with sign, zero padding and six decimals: 1.5
    // becomes "+00001.500000".
    const int n = std::snprintf(buffer, sizeof buffer, "%+013.6f,%+013.6f,%+013.6f", static_cast<double>(x),
                                static_cast<double>(y), static_cast<double>(z));
    if (n < 0)
        return {};
    // snprintf returns the full length without the terminator, so a result equal to the buffer
    // size was already cut.
    if (static_cast<size_t>(n) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(n));
    // Only values near the float range take more than the buffer: each component may print 40 digits.
    std::string wide(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(wide.data(), wide.size(), "%+013.6f,%+013.6f,%+013.6f", static_cast<double>(x),
                  static_cast<double>(y), static_cast<double>(z));
    wide.resize(static_cast<size_t>(n));
    return wide;
}

Vector parseT3DVector(std::string_view text) {
    Vector v;
    // Conversion stops at the comma, so the rest of the text does no harm. With "1,2" the z
    // component keeps its initial value.
    v.x = leadingFloat(text);
    size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return v;
    text.remove_prefix(comma + 1);
    v.y = leadingFloat(text);
    comma = text.find(',');
    if (comma == std::string_view::npos)
        return v;
    text.remove_prefix(comma + 1);
    v.z = leadingFloat(text);
    return v;
}

std::string t3dLineValue(std::string_view line, std::string_view key) {
    for (size_t at = 0; at + key.size() <= line.size(); ++at) {
        // A key counts only at the start or after whitespace, so "Name=" is not found inside
        // "ClassName=Foo".
        if (at > 0 && !isWhite(line[at - 1]))
            continue;
        if (!startsWithIgnoreCase(line.substr(at), key))
            continue;
        const size_t start = at + key.size();
        size_t end = start;
        while (end < line.size() && !isWhite(line[end]))
            ++end;
        return std::string(line.substr(start, end - start));
    }
    return {};
}

std::string_view trimT3D(std::string_view text) {
    while (!text.empty() && isWhite(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back()))
        text.remove_suffix(1);
    return text;
}

bool consumeT3DWord(std::string_view& line, std::string_view word) {
    std::string_view rest = trimT3D(line);
    if (!startsWithIgnoreCase(rest, word))
        return false;
    rest.remove_prefix(word.size());
    // Only a whole word matches: "Begin" does not take the front of "Beginning".
    if (!rest.empty() && !isWhite(rest.front()))
        return false;
    line = trimT3D(rest);
    return true;
}

bool consumeT3DPair(std::string_view& line, std::string_view first, std::string_view second) {
    // Works on a copy, so a line whose first word matches and second does not reaches the caller
    // unchanged.
    std::string_view rest = line;
    if (!consumeT3DWord(rest, first) || !consumeT3DWord(rest, second))
        return false;
    line = rest;
    return true;
}

bool consumePolyKeyword(std::string_view& line, std::string_view keyword) {
    std::string_view rest = line;
    while (!rest.empty() && isSpaceOrTab(rest.front()))
        rest.remove_prefix(1);
    if (!startsWithIgnoreCase(rest, keyword))
        return false;
    rest.remove_prefix(keyword.size());
    // Keeps a keyword from matching the front of a longer one, while "Pan(" would still pass. The
    // blank inside "END POLYGON" must be exactly one space.
    if (!rest.empty() && isWordChar(rest.front()))
        return false;
    while (!rest.empty() && isSpaceOrTab(rest.front()))
        rest.remove_prefix(1);
    line = rest;
    return true;
}

bool polyLineValue(std::string_view line, std::string_view key, std::string& out) {
    if (key.empty() || key.size() > line.size())
        return false;
    // Unlike t3dLineValue, this accepts the key at any position, ends the value at ',' or ')' too,
    // and tells an empty value (true) from a missing key (false).
    for (size_t at = 0; at + key.size() <= line.size(); ++at) {
        if (!startsWithIgnoreCase(line.substr(at), key))
            continue;
        const size_t start = at + key.size();
        size_t end = start;
        while (end < line.size()) {
            const char c = line[end];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ')')
                break;
            ++end;
        }
        out.assign(line.substr(start, end - start));
        return true;
    }
    return false;
}

int64_t parseT3DInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Accumulated as a negative number, whose range holds the magnitude of every int64 value.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        // Tests before multiplying, so nothing overflows. At -922337203685477580 a digit 8 still
        // fits and gives exactly the lowest value; for a 9 the limit is -922337203685477579, so
        // the result sticks at the lowest.
        if (value < (lowest + digit) / 10) {
            value = lowest;
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so a positive number that large becomes the
    // int64 maximum.
    return value == lowest ? std::numeric_limits<int64_t>::max() : -value;
}

uint32_t parseT3DBits(std::string_view text) {
    // Keeps the low 32 bits, so "-1" and "4294967295" both give 0xFFFFFFFF.
    return static_cast<uint32_t>(static_cast<uint64_t>(parseT3DInteger(text)));
}

} // namespace hv
