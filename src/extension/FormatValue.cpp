/*
 * Prints one number through a format string that is parsed here and never handed to printf as a
 * pattern. formatValue copies plain characters and collects the flags, width and precision of each
 * conversion in a FormatField; appendConversion bounds them and picks a fixed snprintf pattern,
 * and appendPiece adds the result to the output. Since every conversion prints the same value, a
 * format cannot ask for an argument that was not passed.
 */
#include "extension/FormatValue.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace hv::extension {

namespace {

// Longest text one conversion contributes.
constexpr std::size_t pieceLength = 127;
// Widths and precisions past these only pad; they are cut so that no conversion formats megabytes.
constexpr int maxPrecision = 4096;
constexpr int maxWidth = 8192;

struct FormatField {
    bool leftJustify = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1; // none given
};

// Decimal digits from `at`, saturating at INT_MAX.
int readNumber(const std::string& format, std::size_t& at) {
    int number = 0;
    while (at < format.size() && format[at] >= '0' && format[at] <= '9') {
        const int digit = format[at] - '0';
        // With 214748364 read so far, a digit 7 still fits and gives 2147483647, while an 8
        // saturates. Further digits are consumed all the same, so none is mistaken for the
        // conversion letter.
        number = number > (INT_MAX - digit) / 10 ? INT_MAX : number * 10 + digit;
        ++at;
    }
    return number;
}

// The arguments must match the pattern exactly: an int for each '*', a long for 'ld', a double for
// the others.
template <typename... Args> void appendPiece(std::string& out, const char* pattern, Args... args) {
    char buffer[pieceLength + 1];
    const int written = std::snprintf(buffer, sizeof buffer, pattern, args...);
    // snprintf returns the length of the uncut text, hence the limit: width 200 with the value 5
    // gives 127 spaces and no digit.
    if (written > 0)
        out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(written), pieceLength));
}

// printf takes a negative '*' width as left justification, so the sign carries the flag.
int signedWidth(const FormatField& field) {
    return field.leftJustify ? -field.width : field.width;
}

void appendGeneral(std::string& out, const FormatField& field, double value) {
    appendPiece(out, "%*.*g", signedWidth(field), field.precision < 0 ? 6 : field.precision, value);
}

// Rounds halves away from zero, saturating at the ends of long.
long roundToLong(double value) {
    const double rounded = std::round(value);
    // The double nearest LONG_MAX can lie one above it, so equality must saturate too: casting an
    // out-of-range double is undefined.
    if (rounded >= static_cast<double>(LONG_MAX))
        return LONG_MAX;
    if (rounded <= static_cast<double>(LONG_MIN))
        return LONG_MIN;
    return static_cast<long>(rounded);
}

void appendConversion(std::string& out, char conversion, FormatField field, double value) {
    const bool fixed = conversion == 'f' || conversion == 'F';
    const bool exponent = conversion == 'e' || conversion == 'E';
    // For 'f', width 5010 and precision 5000 become 4106 and 4096, so the value 1 keeps its 8
    // leading spaces.
    if (field.precision > maxPrecision) {
        // Digits past the cut would have widened the field; the field shrinks with them.
        if (fixed || exponent)
            field.width = std::max(0, field.width - (field.precision - maxPrecision));
        field.precision = maxPrecision;
    }
    field.width = std::min(field.width, maxWidth);
    if (conversion == 'd' || conversion == 'i') {
        // Infinity and NaN have no integer to round to and print in general form.
        if (!std::isfinite(value))
            appendGeneral(out, field, value);
        else if (field.zeroPad && !field.leftJustify)
            appendPiece(out, "%0*ld", field.width, roundToLong(value));
        else
            appendPiece(out, "%*ld", signedWidth(field), roundToLong(value));
        return;
    }
    const int precision = field.precision < 0 ? 6 : field.precision;
    if (fixed)
        appendPiece(out, "%*.*f", signedWidth(field), precision, value);
    else if (exponent)
        appendPiece(out, "%*.*e", signedWidth(field), precision, value);
    else
        appendGeneral(out, field, value);
}

} // namespace

std::string formatValue(const std::string& format, double value) {
    std::string out;
    std::size_t at = 0;
    while (at < format.size()) {
        if (format[at] != '%') {
            out += format[at++];
            continue;
        }
        ++at;
        if (at < format.size() && format[at] == '%') {
            out += '%';
            ++at;
            continue;
        }
        FormatField field;
        // '+' and space are accepted without effect, and '0' matters only to 'd' and 'i'.
        for (; at < format.size(); ++at) {
            const char flag = format[at];
            if (flag == '-')
                field.leftJustify = true;
            else if (flag == '0')
                field.zeroPad = true;
            else if (flag != '+' && flag != ' ')
                break;
        }
        field.width = readNumber(format, at);
        if (at < format.size() && format[at] == '.') {
            ++at;
            // A point without digits gives precision 0, not the default 6.
            field.precision = readNumber(format, at);
        }
        // "50%" with the value 3 ends here and gives "503".
        if (at == format.size()) {
            // The format ended inside the conversion: the value in general form with what was read.
            appendConversion(out, 'g', field, value);
            break;
        }
        appendConversion(out, format[at++], field, value);
    }
    return out;
}

} // namespace hv::extension
