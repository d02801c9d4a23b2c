// Texture images and the texture export of one object.
#include "assets/textures/TextureExport.h"

#include "assets/AssetFiles.h"
#include "assets/images/ImageFile.h"
#include "assets/sounds/SoundAssets.h"
#include "assets/textures/TextureLookups.h"

#include "core/AsciiCase.h"
#include "package/ExportObjects.h"
#include "package/resources/MipMap.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <algorithm>
#include <span>

namespace hv::compiler {

namespace {

bool writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    return saveBytesToFile(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace

bool exportableTexture(UTexture& texture) {
    // Loading comes first, as the mips and the format are read straight after it.
    preloadObject(&texture);
    if (texture.mips.empty() || texture.format() != 0)
        return false;
    const MipMap& mip = texture.mips.front();
    // The product is taken in 64 bits: sides of 65536 × 65536 would wrap to 0 in 32 bits and then
    // match a mip without bytes.
    return mip.data.size() == uint64_t(mip.uSize) * mip.vSize;
}

Image imageFromTexture(UTexture& texture) {
    preloadObject(&texture);
    Image image;
    // Grey i repeats i in the three colour bytes under a full alpha, so entry 128 is 0xFF808080. A
    // palette of fewer than 256 colours replaces only the first entries and leaves these greys in
    // the rest.
    for (uint32_t i = 0; i < 256; ++i)
        image.palette[i] = i * 0x010101u | 0xFF000000u;
    if (const UPalette* palette = texturePalette(&texture))
        std::copy_n(palette->colors.begin(), std::min<size_t>(256, palette->colors.size()),
                    image.palette.begin());
    // Without a mip the result carries the palette alone, with no pixels copied.
    if (texture.mips.empty())
        return image;
    const MipMap& mip = texture.mips.front();
    image.width = mip.uSize;
    image.height = mip.vSize;
    image.pixels = mip.data;
    return image;
}

bool writeImageFile(const Image& image, const std::filesystem::path& path) {
    const bool bmp = equalsIgnoreCase(path.extension().string(), ".bmp");
    return writeBytes(path, bmp ? encodeBmp(image) : encodePcx(image));
}

bool exportTextureObject(UObject* object, const std::string& format, const std::filesystem::path& file) {
    auto* texture = dynamic_cast<UTexture*>(object);
    // A null object fails the cast and returns false too. The format is compared in exact case, so
    // "BMP" is refused, and the check that loads the texture runs last.
    if (!texture || (format != "bmp" && format != "pcx") || !exportableTexture(*texture))
        return false;
    const Image image = imageFromTexture(*texture);
    return writeBytes(file, format == "bmp" ? encodeBmp(image) : encodePcx(image));
}

} // namespace hv::compiler
