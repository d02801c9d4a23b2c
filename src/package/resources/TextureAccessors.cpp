/*
 * Answers questions about a texture from two sources: format, palette and masking are script
 * properties looked up by name on each call, while the dimensions come from the first mip level.
 * hasDecodableData draws on both.
 */
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "package/resources/ScriptPropertyRead.h"
#include "package/resources/TextureSizes.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

namespace hv {

uint8_t UTexture::format() const {
    return static_cast<uint8_t>(scriptPropertyWord(*this, Name("Format")));
}

UPalette* UTexture::palette() const {
    UObject* referenced = scriptPropertyObject(*this, Name("Palette"));
    if (!referenced)
        return nullptr;
    // The palette is loaded before it is handed out, so that callers can look at its colours. A
    // reference to some other kind of object ends as null in the cast.
    preloadObject(referenced);
    return dynamic_cast<UPalette*>(referenced);
}

bool UTexture::isMasked() const {
    return scriptPropertyWord(*this, Name("bMasked")) != 0;
}

uint32_t UTexture::width() const {
    return mips.empty() ? 0 : mips.front().uSize;
}

uint32_t UTexture::height() const {
    return mips.empty() ? 0 : mips.front().vSize;
}

bool UTexture::hasDecodableData() const {
    if (mips.empty())
        return false;
    const MipMap& mip = mips.front();
    // Without this test a level of no texels would pass the size comparisons below, as zero bytes
    // are enough for it.
    if (mip.uSize == 0 || mip.vSize == 0)
        return false;
    uint64_t texels = texelCount(mip);
    switch (format()) {
    case TextureFormat::DXT1:
        return mip.data.size() >= texels / 2;
    case TextureFormat::RGBA8:
        return holdsRgba8(mip);
    case TextureFormat::P8: {
        if (mip.data.size() < texels || !propertyBlock)
            return false;
        const UPalette* colors = palette();
        // A texel is a one-byte index, so 256 colours cover every value it can take.
        return colors && colors->colors.size() >= 256;
    }
    default:
        return false;
    }
}

} // namespace hv
