#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace hv {
class UObject;
class UTexture;
struct MipMap;
} // namespace hv

// The chain of smaller mip maps a texture import builds from mip 0: 2 by 2 box filtering, with palette
// index 0 left out of masked textures, and each average matched back to the nearest palette colour.
namespace hv::compiler {

// 256 colours, red in the lowest byte; the alpha byte is not looked at.
using MipPalette = std::array<uint32_t, 256>;

// The texture's palette when it holds 256 colours; else the grey ramp (i, i, i).
MipPalette mipPalette(UObject* texture);

// The palette index nearest the colour (R, G, B in the low three bytes) by 8 dG² + 4 dR² + dB²; the lowest
// index wins a tie, and index 0 is never chosen when masked.
uint8_t nearestColour(const MipPalette& palette, uint32_t colour, bool masked);

// Appends levels to a list holding only mip 0 of 2^uBits by 2^vBits texels, down to 1 by 1. False,
// appending nothing, when mip 0 does not have that size or its texels, or a side exceeds the
// largest image side.
[[nodiscard]] bool appendMipChain(std::vector<MipMap>& mips, uint32_t uBits, uint32_t vBits,
                                  const MipPalette& palette, bool masked);

// The chain for the texture from its "UBits", "VBits", palette and masking flag (bit 1 of its flag word).
[[nodiscard]] bool generateMips(UTexture& texture);

} // namespace hv::compiler
