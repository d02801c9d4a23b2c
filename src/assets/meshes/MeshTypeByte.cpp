#include "assets/meshes/MeshFiles.h"

#include <array>

namespace hv::compiler {

namespace {

// Base flags per value of the type byte's low four bits; the values missing here read as 0.
constexpr std::array<uint32_t, 16> baseFlags = {0, 0x100, 0x104, 0x102, 0x140, 0, 0, 0, 0x101, 0, 0, 0, 0, 0, 0, 0};
constexpr uint32_t baseMask = 0x147;

struct HighBit {
    uint8_t typeBit;
    uint32_t flag;
};
constexpr std::array<HighBit, 4> highBits = {{{0x10, 0x400000}, {0x20, 0x4000}, {0x40, 0x10}, {0x80, 0x800}}};
constexpr uint32_t highMask = 0x400000 | 0x4000 | 0x10 | 0x800;

} // namespace

uint32_t meshFlagsFromType(uint8_t type) {
    uint32_t flags = baseFlags[type & 0x0F];
    for (const HighBit& bit : highBits)
        if (type & bit.typeBit)
            flags |= bit.flag;
    return flags;
}

std::optional<uint8_t> meshTypeFromFlags(uint32_t flags, uint8_t& fallback) {
    uint8_t type = 0;
    for (const HighBit& bit : highBits)
        if (flags & bit.flag)
            type |= bit.typeBit;
    bool baseFound = false;
    for (uint8_t base = 0; base < baseFlags.size() && !baseFound; ++base) {
        // Base 0 is the only one whose flags are 0; the other zero entries stand for nothing.
        if ((base == 0 || baseFlags[base] != 0) && baseFlags[base] == (flags & baseMask)) {
            type |= base;
            baseFound = true;
        }
    }
    fallback = type;
    if (!baseFound || (flags & ~(baseMask | highMask)) != 0)
        return std::nullopt;
    return type;
}

} // namespace hv::compiler
