/*
 * Works out what a surface needs from its texture object before drawing: the object is loaded and
 * narrowed to a texture, its bool properties become poly flags, and its size and draw scale become
 * an extent. Nothing is kept between calls, so each result reflects the properties as they are at
 * that moment. Missing or zero values fall back to usable sizes and a scale of 1.
 */
#include "render/surfaces/SurfaceTextures.h"

#include "core/ScriptValues.h"
#include "package/resources/UTexture.h"
#include "render/textures/TextureProperties.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/Procedural.h"

namespace hv {

namespace {

float positiveDrawScale(const UTexture& texture) {
    const float scale = scriptValueAt<float>(texture, offsets::Texture::DrawScale);
    return texture.propertyBlock && scale > 0.0f ? scale : 1.0f;
}

} // namespace

uint32_t texturePolyFlags(const UObject* texture) {
    if (!texture || !texture->propertyBlock)
        return 0;
    struct FlagProperty {
        const uint64_t& offset;
        uint32_t flag;
    };
    const FlagProperty table[] = {{offsets::Texture::bMasked, 0x2},
                                  {offsets::Texture::bTransparent, 0x4},
                                  {offsets::Texture::bModulate, 0x40},
                                  {offsets::Texture::bTwoSided, 0x100},
                                  {offsets::Texture::bUnlit, 0x400000}};
    uint32_t flags = 0;
    // The flags add up: a texture with bMasked and bTwoSided set gives 0x2 | 0x100 = 0x102.
    for (const FlagProperty& p : table)
        if (scriptBoolAt(*texture, p.offset))
            flags |= p.flag;
    return flags;
}

UTexture* textureOf(UObject* object) {
    if (!object)
        return nullptr;
    // The result is ignored on purpose: a failed load does not turn a texture into null, so
    // callers may receive one whose data is incomplete.
    preloadForDrawing(object);
    return dynamic_cast<UTexture*>(object);
}

TextureExtent surfaceTextureExtent(const UTexture* texture) {
    TextureExtent extent;
    if (!texture)
        return extent;
    const uint32_t w = texture->width(), h = texture->height();
    extent.width = w ? static_cast<float>(w) : 64.0f;
    extent.height = h ? static_cast<float>(h) : 64.0f;
    if (isProceduralTexture(texture)) {
        const int32_t u = scriptValueAt<int32_t>(*texture, offsets::Bitmap::UClamp);
        const int32_t v = scriptValueAt<int32_t>(*texture, offsets::Bitmap::VClamp);
        extent.width = u > 0 ? static_cast<float>(u) : 1.0f;
        extent.height = v > 0 ? static_cast<float>(v) : 1.0f;
        // The first mip wins over the clamps. With UClamp 0 and VClamp 128 the size is 1 by 128,
        // but a first mip of 256 by 64 makes it 256 by 64.
        if (!texture->mips.empty() && texture->mips.front().uSize != 0) {
            extent.width = static_cast<float>(texture->mips.front().uSize);
            extent.height = static_cast<float>(texture->mips.front().vSize);
        }
    }
    extent.scale = positiveDrawScale(*texture);
    return extent;
}

// The texture must not be null, unlike for surfaceTextureExtent.
TextureExtent detailTextureExtent(const UTexture* detail) {
    const uint32_t w = detail->width(), h = detail->height();
    return {w ? static_cast<float>(w) : 1.0f, h ? static_cast<float>(h) : 1.0f, positiveDrawScale(*detail)};
}

} // namespace hv
