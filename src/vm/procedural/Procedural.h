#pragma once

#include "package/resources/MipMap.h"
#include "vm/procedural/ProceduralState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace hv {

class UObject;

// The kind of procedural texture an object is (ProceduralKind), tested by class name with the wave and
// wet kinds before their base WaterTexture; 0 for null, a classless object or any other class.
uint8_t proceduralKind(const UObject* object);
bool isProceduralTexture(const UObject* object);

// Fills a fresh state from its texture: size, palette, and the kind's own set-up when the size is a
// power of two from 1 to 256.
void initProceduralState(ProceduralState& state, UObject* texture);

// The object's first mip level when it can serve as a source: a loaded 8-bit palette texture of
// power-of-two size with data for every texel. A procedural texture stored with too few bytes serves a
// copy made up to size with zeros; its stored data is left as it is.
std::optional<MipMap> proceduralSourceBitmap(UObject* object);

// Enlarges a power-of-two image by whole powers of two: output[y * width + x] is the source texel at
// (x >> shiftX, y >> shiftY). Texels the source lacks read as 0. Empty for a width or height of 0 or less.
std::vector<uint8_t> resampleSourceBitmap(const MipMap& source, int32_t width, int32_t height, int32_t shiftX,
                                          int32_t shiftY);

// Advances the state's simulation by one step; kinds without a simulation do nothing.
void stepProcedural(ProceduralState& state);

// Bits of the largest power of two not above value (0 for values below 2).
int32_t floorLog2(uint64_t value);

} // namespace hv
