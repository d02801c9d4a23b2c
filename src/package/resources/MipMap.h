#pragma once

#include <cstdint>
#include <vector>

namespace hv {

class PackageReader;

// One mip level of a texture: its size and its pixel bytes in the texture's format.
struct MipMap {
    uint32_t uSize = 0;
    uint32_t vSize = 0;
    uint8_t uBits = 0; // log2 of the width, as stored
    uint8_t vBits = 0; // log2 of the height, as stored
    std::vector<uint8_t> data;
};

// Reads a stored mip list into `mips`, resized to the stored count first. Packages above version 61
// carry an end position before each level, which is skipped. Throws "negative array count" and the
// reader's own errors; the levels read before a failure are kept.
void readMipMaps(PackageReader& reader, uint16_t fileVersion, std::vector<MipMap>& mips);

} // namespace hv
