#pragma once

#include <cstdint>
#include <string>

namespace hv::extension {

// The accelerator key of a label: the character after its first "|&", a-z upper-cased; 0 without one.
inline int32_t acceleratorKeyOf(const std::string& text) {
    const size_t mark = text.find("|&");
    if (mark == std::string::npos || mark + 2 >= text.size())
        return 0;
    auto key = static_cast<unsigned char>(text[mark + 2]);
    if (key >= 'a' && key <= 'z')
        key = static_cast<unsigned char>(key - 'a' + 'A');
    return key;
}

} // namespace hv::extension
