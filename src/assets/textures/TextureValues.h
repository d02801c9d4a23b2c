#pragma once

#include "core/Name.h"

#include <cstdint>

namespace hv {
class UObject;
}

// Setting the 32-bit and colour properties of textures by name; a property the class lacks, or of
// another size, is skipped and false returned.
namespace hv::compiler {

// Element `index` of an int, bool or float property takes the 32 bits.
bool setWordProperty(UObject* object, Name property, uint32_t bits, int32_t index = 0);
bool setFloatProperty(UObject* object, Name property, float value);
// A colour struct property (bytes R, G, B, A) from a colour with R in its lowest byte.
bool setColourProperty(UObject* object, Name property, uint32_t colour);

} // namespace hv::compiler
