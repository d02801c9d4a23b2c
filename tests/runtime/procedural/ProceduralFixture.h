#pragma once

#include "core/UObject.h"
#include "package/resources/UTexture.h"
#include "support/PropertyWrites.h"
#include "vm/procedural/ProceduralState.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace hv::test {

// A texture of a script class ("Fire.FireTexture", "Engine.Texture", ...), format P8, with one mip level of
// the given size holding `data` (which may be short or empty).
UTexture* makeTexture(std::string_view className, std::string_view name, uint32_t width, uint32_t height,
                      std::vector<uint8_t> data = {});

// FNV-1a over bytes, for golden images.
uint64_t fnv1a(const uint8_t* data, size_t size, uint64_t hash = 0xcbf29ce484222325ull);

} // namespace hv::test
