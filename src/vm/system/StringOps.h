#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The string functions of script code. Strings are byte strings with an explicit length; offsets and
// lengths count bytes and characters are the byte values 0-255.
namespace hv::vm {

// Byte order: the first differing byte, taken unsigned, decides; else the shorter string is smaller.
int compareBytes(std::string_view a, std::string_view b);

// Offset of the first t in s; 0 when t is empty; -1 when there is none.
int32_t findSubstring(std::string_view s, std::string_view t);

// Count omitted by Mid.
inline constexpr int32_t midDefaultCount = 65535;

// Bytes from i for n bytes, with the unsigned range rules of Mid: a negative i gives nothing, and a count
// that carries i + n past the int range reaches the end.
std::string midString(std::string_view s, int32_t i, int32_t n);
std::string leftString(std::string_view s, int32_t n);
std::string rightString(std::string_view s, int32_t n);
// The bytes of s those three give, in place.
std::string_view midRange(std::string_view s, int32_t i, int32_t n);
std::string_view leftRange(std::string_view s, int32_t n);
std::string_view rightRange(std::string_view s, int32_t n);
// ASCII letters raised; every other byte kept.
std::string capsString(std::string_view s);
// One byte from the low 16 bits of a code: empty for 0, "?" above 255.
std::string chrString(int32_t code);
// The first byte, unsigned; 0 for an empty string.
int32_t ascOf(std::string_view s);

} // namespace hv::vm
