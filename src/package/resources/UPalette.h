#pragma once

#include "core/UObject.h"

#include <cstdint>
#include <vector>

namespace hv {

// A colour table for 8-bit textures. Each colour is little-endian: byte 0 red, 1 green, 2 blue; byte 3 is
// kept but not used for drawing. Palettes used by textures have at least 256 colours.
class UPalette : public UObject {
public:
    // A compact count, then that many 32-bit colours.
    void serialize(PackageReader& reader, Linker& linker) override;

    std::vector<uint32_t> colors;
};

} // namespace hv
