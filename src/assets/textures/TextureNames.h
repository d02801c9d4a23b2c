#pragma once

#include "core/Name.h"

#include <cstdint>
#include <string_view>

namespace hv {
class UObject;
class UPalette;
} // namespace hv

// Automatic names of the palettes and textures the texture and font commands make: a base ("Palette",
// "Texture") followed by a number from a counter per base that the whole process shares.
namespace hv::compiler {

// "<base><n>" for the first n from the base's counter on that no live object inside the outer holds; the
// counter moves past every number tried.
Name uniqueObjectName(UObject* outer, std::string_view base);

// A palette without colours, under an automatic "Palette" name.
UPalette* newPalette(UObject* outer, uint32_t objectFlags);

// Once per package name in a run: when the game directory's System/<name>.q exists, the "Palette" and
// "Texture" counters are set back to the smallest numbers its automatic names use (the palette's one
// lower), so that a package made again names its objects as before. The package file's reader errors
// are thrown; the name counts as seeded all the same.
void seedNameCounters(const UObject* package);

} // namespace hv::compiler
