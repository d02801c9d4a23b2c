#include "brush/BuilderRounding.h"

#include "core/CLocale.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hv {

namespace {

constexpr double two52 = 4503599627370496.0;

// The value cut down to a multiple of 0.0001, as a float. floor keeps the sign of a zero.
float cutToTenThousandths(double value) {
    double d = static_cast<double>(static_cast<float>(value)) * 10000.0;
    if (std::fabs(d) < two52)
        d = std::floor(d);
    return static_cast<float>(d / 10000.0);
}

} // namespace

float roundBuilderCoordinate(double value) {
    const double g = cutToTenThousandths(value);
    // to_chars with a precision prints as "%.7g" does, in no locale; from_chars rounds to nearest.
    char text[32];
    const auto printed = std::to_chars(text, text + sizeof text, g, std::chars_format::general, 7);
    float result = 0.0f;
    std::from_chars(text, printed.ptr, result);
    return result;
}

float roundBuilderCoordinateWithPrintf(double value) {
    const double g = cutToTenThousandths(value);
    ScopedCLocale c;
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", g);
    return std::strtof(text, nullptr);
}

} // namespace hv
