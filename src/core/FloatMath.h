#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// The float operators and functions of script code, in single precision.
namespace hv {

// Below this difference two floats count as about equal (strictly below).
inline constexpr float aboutEqualTolerance = 9.9999997e-05f;

inline float floatNegate(float a) {
    return std::bit_cast<float>(std::bit_cast<uint32_t>(a) ^ 0x80000000u);
}
inline float floatAbs(float a) {
    return std::bit_cast<float>(std::bit_cast<uint32_t>(a) & 0x7FFFFFFFu);
}

// The remainder of two whole numbers as a float, with the sign of x; a zero remainder is -0 when
// `negative` (the dividend's sign as a float). y is not 0, and not -1 when x is the int minimum.
inline float wholeRemainder(int32_t x, int32_t y, bool negative) {
    const int32_t remainder = x % y;
    return remainder == 0 ? (negative ? -0.0f : 0.0f) : static_cast<float>(remainder);
}

// Remainder with the sign of a; a zero divisor gives 0. Whole operands below 2^31 take the integer
// remainder, which is exact as fmod is (a zero keeps the sign of a); the rest go to fmod.
inline float floatRemainder(float a, float b) {
    if (b == 0.0f)
        return 0.0f;
    constexpr float wholeLimit = 2147483648.0f;
    if (std::fabs(a) < wholeLimit && std::fabs(b) < wholeLimit) {
        const auto x = static_cast<int32_t>(a);
        const auto y = static_cast<int32_t>(b);
        if (static_cast<float>(x) == a && static_cast<float>(y) == b)
            return wholeRemainder(x, y, std::signbit(a));
    }
    return std::fmod(a, b);
}

inline bool floatAboutEqual(float a, float b) {
    return std::fabs(a - b) < aboutEqualTolerance;
}

// Square root of a positive x; 0 for every other x, NaN included.
inline float floatSqrt(float x) {
    return x > 0.0f ? std::sqrt(x) : 0.0f;
}

// b when it compares smaller (larger); a NaN in either operand gives a.
inline float floatMin(float a, float b) {
    return b < a ? b : a;
}
inline float floatMax(float a, float b) {
    return b > a ? b : a;
}

inline float floatClamp(float v, float lo, float hi) {
    return lo > v ? lo : (hi < v ? hi : v);
}

// Blends with an unclamped alpha.
inline float floatLerp(float alpha, float a, float b) {
    return (b - a) * alpha + a;
}
inline float floatSmerp(float alpha, float a, float b) {
    const float factor = (3.0f * alpha) * alpha - alpha * ((alpha + alpha) * alpha);
    return factor * (b - a) + a;
}

} // namespace hv
