#pragma once

#include <cstdint>

namespace hv {

// One channel of a fog texel from the product of its intensity byte (0 to 255) and the light's colour key
// (the colour times 65536): the product's integer part above 16 fraction bits, 127 at most, 0 for a
// negative product.
uint8_t fogChannelByte(int64_t product);

} // namespace hv
