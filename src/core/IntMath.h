#pragma once

#include <cstdint>

// The arithmetic of script ints and bytes. Ints are 32-bit two's complement and every result wraps modulo
// 2^32; the work is done on unsigned values so that no overflow is undefined.
namespace hv {

constexpr int32_t wrapInt(uint32_t bits) {
    return static_cast<int32_t>(bits);
}
constexpr uint32_t intBits(int32_t value) {
    return static_cast<uint32_t>(value);
}

constexpr int32_t intNegate(int32_t a) {
    return wrapInt(0u - intBits(a));
}
constexpr int32_t intComplement(int32_t a) {
    return wrapInt(~intBits(a));
}
constexpr int32_t intAdd(int32_t a, int32_t b) {
    return wrapInt(intBits(a) + intBits(b));
}
constexpr int32_t intSubtract(int32_t a, int32_t b) {
    return wrapInt(intBits(a) - intBits(b));
}
constexpr int32_t intMultiply(int32_t a, int32_t b) {
    return wrapInt(intBits(a) * intBits(b));
}

// Quotient truncated toward zero; the caller rules out a zero divisor. The one quotient that does not fit,
// INT32_MIN / -1, wraps to INT32_MIN like the other results.
constexpr int32_t intDivide(int32_t a, int32_t b) {
    return b == -1 ? intNegate(a) : a / b;
}

// Shift counts use only their low five bits.
constexpr int32_t intShiftLeft(int32_t a, int32_t count) {
    return wrapInt(intBits(a) << (intBits(count) & 31u));
}
constexpr int32_t intShiftRight(int32_t a, int32_t count) {
    return a >> (intBits(count) & 31u);
}
constexpr int32_t intShiftRightLogical(int32_t a, int32_t count) {
    return wrapInt(intBits(a) >> (intBits(count) & 31u));
}

constexpr int32_t intMin(int32_t a, int32_t b) {
    return a < b ? a : b;
}
constexpr int32_t intMax(int32_t a, int32_t b) {
    return a > b ? a : b;
}

// lo is tested first, so with lo > hi every v that is not below lo gives hi.
constexpr int32_t intClamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// A sum or product of ints worked out in 64 bits, held to the int range: for script values near its ends,
// where wrapping would turn a large value into a small one.
constexpr int32_t saturatedInt(int64_t value) {
    return value < INT32_MIN ? INT32_MIN : (value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value));
}

constexpr uint8_t byteAdd(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a + b);
}
constexpr uint8_t byteSubtract(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a - b);
}
constexpr uint8_t byteMultiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a * b);
}

} // namespace hv
