/*
 * Builds the textures and palettes that the resource tests share. Textures get one common script
 * class and a property block, and the native accessors find their values there by property name.
 */
#include "TextureTestObjects.h"

#include "package/PropertyBlock.h"
#include "support/ClassBuilder.h"
#include "support/TestReset.h"

namespace hv::test {

UClass* textureTestClass() {
    static UntilReset<UClass*> cls;
    return cls.get([] {
        return ClassBuilder("Texture", makeObjectClass(), package("Engine"))
            .byteProperty("Format")
            .objectProperty("Palette")
            .boolProperty("bMasked")
            .boolProperty("bHasComp")
            .build();
    });
}

UTexture* makeTestTexture(uint8_t format, uint32_t width, uint32_t height, std::vector<uint8_t> data,
                          std::string_view name) {
    auto* texture = makeObject<UTexture>(name, package("Test"), textureTestClass());
    // The block must exist before the format can be written into it.
    initPropertyBlock(*texture);
    valueOf<uint8_t>(texture, "Format") = format;
    // Data is not checked against the size, which lets tests build truncated levels.
    MipMap& mip = texture->mips.emplace_back();
    mip.uSize = width;
    mip.vSize = height;
    mip.data = std::move(data);
    return texture;
}

UPalette* makeTestPalette(size_t count) {
    auto* palette = makeObject<UPalette>("Pal", package("Test"));
    for (size_t i = 0; i < count; ++i) {
        // Colour 200 is the bytes 200, 55, 100, 0x77. The masks keep each part within its byte
        // from colour 256 on, where 255 - c wraps.
        auto c = static_cast<uint32_t>(i);
        palette->colors.push_back((c & 0xFF) | ((255 - c) & 0xFF) << 8 | (c / 2 & 0xFF) << 16 | 0x77u << 24);
    }
    return palette;
}

} // namespace hv::test
