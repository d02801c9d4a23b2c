#pragma once

#include "core/UObject.h"
#include "package/resources/MipMap.h"

#include <cstdint>
#include <vector>

namespace hv {

class UPalette;

// Script values of a texture's "Format" property.
namespace TextureFormat {
inline constexpr uint8_t P8 = 0;    // one byte per texel, indexing the palette
inline constexpr uint8_t DXT1 = 3;  // 8-byte blocks of 4 by 4 texels
inline constexpr uint8_t RGBA8 = 5; // four bytes per texel, stored blue, green, red, alpha
} // namespace TextureFormat

// An image: its mip levels are native data, its format, palette and masking are the script properties
// "Format", "Palette" and "bMasked". None of the accessors loads the texture itself or throws; a missing
// property reads as zero.
class UTexture : public UObject {
public:
    // The mip list, then a second one into compMips when the "bHasComp" property is set.
    void serialize(PackageReader& reader, Linker& linker) override;

    uint8_t format() const;
    // The "Palette" object, loaded first; null when there is none or it is not a palette.
    UPalette* palette() const;
    bool isMasked() const;
    // The size of level 0; 0 without mips.
    uint32_t width() const;
    uint32_t height() const;
    // A quick test, without decoding, that level 0 holds enough data for its format (and, for P8, that
    // there is a palette of 256 colours). A small DXT1 level can pass and still fail to decode.
    bool hasDecodableData() const;

    std::vector<MipMap> mips;     // level 0, the largest, first
    std::vector<MipMap> compMips; // kept and written back, never decoded
};

} // namespace hv
