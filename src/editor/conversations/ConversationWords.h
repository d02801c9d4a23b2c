#pragma once

#include <charconv>
#include <cstdint>
#include <istream>
#include <string>

namespace hv::editor {

// The next word of a davizoz line by stream extraction; empty when there is none.
inline std::string readWord(std::istream& in) {
    std::string word;
    in >> word;
    return word;
}

// The next word as a decimal integer. A word that is not one whole counts as missing: the fallback.
inline int32_t readNumber(std::istream& in, int32_t fallback) {
    const std::string word = readWord(in);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return word.empty() || error != std::errc() || end != word.data() + word.size() ? fallback : value;
}

} // namespace hv::editor
