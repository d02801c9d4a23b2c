#pragma once

#include <vector>

namespace hv {
class PackageWriter;
class UObject;
class Writer;
struct MipMap;
} // namespace hv

// The native data of palettes, textures (fire textures with their sparks) and fonts in saved packages,
// in the form their loaders read back.
namespace hv::compiler {

// Writes the object's native data and returns true for a palette, texture or font; false, writing
// nothing, for anything else (also for a class named Palette that is no palette).
bool writeTextureData(PackageWriter& writer, UObject* object, Writer& out);

// One mip list: a compact count, then per level a skip position fixed up to the end of its texels, the
// texels (none when not withTexels), the sides and their bits. Throws for 64 levels or more, which the
// loader's one-byte count cannot hold.
void writeMipMaps(PackageWriter& writer, Writer& out, const std::vector<MipMap>& mips, bool withTexels = true);

} // namespace hv::compiler
