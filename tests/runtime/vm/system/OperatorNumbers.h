#pragma once

// The numbers of the operator natives and conversion tokens the fast-path tests write into their bytecode.

#include <cstdint>

namespace hv::test {

inline constexpr uint16_t concat = 112;
inline constexpr uint16_t find = 126;
inline constexpr uint16_t floatAdd = 174;
inline constexpr uint16_t floatLess = 176;
inline constexpr uint16_t intAdd = 146;
inline constexpr uint16_t intAddAssign = 161;
inline constexpr uint16_t intEqual = 154;
inline constexpr uint16_t intGreater = 151;
inline constexpr uint16_t intGreaterEqual = 153;
inline constexpr uint16_t intLess = 150;
inline constexpr uint16_t intLessEqual = 152;
inline constexpr uint16_t intMultiply = 144;
inline constexpr uint16_t intNotEqual = 155;
inline constexpr uint16_t intPreDecrement = 164;
inline constexpr uint16_t intPreIncrement = 163;
inline constexpr uint16_t intSubtract = 147;
inline constexpr uint16_t length = 125;
inline constexpr uint8_t floatToInt = 0x44;
inline constexpr uint8_t intToFloat = 0x3F;

} // namespace hv::test
