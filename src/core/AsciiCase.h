#pragma once

#include <string>
#include <string_view>

namespace hv {

// ASCII-only case folding: exactly 'A'-'Z' become 'a'-'z'; every other byte,
// 0x80-0xFF included, is left alone. Independent of the process locale.
constexpr char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when both texts have the same length and every byte pair folds alike.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Copy of the text with every byte folded.
std::string foldedCopy(std::string_view text);

// Copy of the text with every byte upper-cased the same way.
std::string upperCopy(std::string_view text);

} // namespace hv
