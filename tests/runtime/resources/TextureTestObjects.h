#pragma once

#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace hv::test {

// A texture class with the script properties the native texture code reads: "Format" (byte),
// "Palette" (object), "bMasked" and "bHasComp" (bool). Made once per process.
UClass* textureTestClass();

// A registered texture of that class with its property block, format set, and one mip level.
UTexture* makeTestTexture(uint8_t format, uint32_t width, uint32_t height, std::vector<uint8_t> data,
                          std::string_view name = "Tex");

// A registered palette of `count` colours, colour i being the bytes (i, 255 - i, i / 2, 0x77).
UPalette* makeTestPalette(size_t count);

} // namespace hv::test
