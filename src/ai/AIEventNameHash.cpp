/*
 * Hashes and orders names without regard to ASCII case: both functions fold letters through the
 * same helper, so names that compare equal also hash alike. The hash looks bytes up in a table
 * built on the first call.
 */
#include "ai/AIEventNameHash.h"

#include <array>

namespace hv {

namespace {

std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        // For i = 1 seven shifts bring the bit to the top and the eighth drops it, leaving
        // table[1] = 0x04C11DB7.
        uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) != 0 ? (value << 1) ^ 0x04C11DB7u : value << 1;
        table[i] = value;
    }
    return table;
}

unsigned char upper(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

} // namespace

uint32_t aiEventNameHash(std::string_view text) {
    static const std::array<uint32_t, 256> table = makeTable();
    uint32_t h = 0;
    for (const char c : text) {
        h = (h >> 8) ^ table[(h ^ upper(c)) & 0xFF];
        h = (h >> 8) ^ table[h & 0xFF];
    }
    return h;
}

int compareUpperCase(std::string_view a, std::string_view b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = upper(a[i]);
        const unsigned char y = upper(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // When one text begins the other, the shorter comes first: "Foo" before "food".
    return a.size() < b.size() ? -1 : 1;
}

} // namespace hv
