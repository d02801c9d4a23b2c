#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hv {

class UTexture;

// One mip level as width × height × 4 bytes, rows from the top, each texel red, green, blue, alpha.
// Throws std::out_of_range for a level past the mip list, and std::runtime_error
// "unsupported texture format in <name>", "truncated DXT1 mipmap", "bad RGBA8 texture <name>" or
// "bad P8 texture <name>" (no palette of at least 256 colours, or too few bytes). The level's data is
// checked against its size before the result is allocated.
std::vector<uint8_t> decodeTextureMip(const UTexture& texture, size_t level);

} // namespace hv
