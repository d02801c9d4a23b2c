#pragma once

#include "package/resources/UTexture.h"

#include <cstdint>

namespace hv {

// The poly flags a texture's own properties imply: 0x2 bMasked, 0x4 bTransparent, 0x40 bModulate,
// 0x100 bTwoSided, 0x400000 bUnlit. 0 for null or a texture without properties.
uint32_t texturePolyFlags(const UObject* texture);

// The object loaded and taken as a texture; null for null and for anything that is not one.
UTexture* textureOf(UObject* object);

// A surface texture's size in world units: width and height (64 without a texture, 64 for a size of 0;
// a procedural texture's clamp sizes unless its first mip has a width) and its DrawScale when above 0.
struct TextureExtent {
    float width = 64.0f;
    float height = 64.0f;
    float scale = 1.0f;
};
TextureExtent surfaceTextureExtent(const UTexture* texture);

// A detail texture's own size × its DrawScale, each size 1 when 0.
TextureExtent detailTextureExtent(const UTexture* detail);

} // namespace hv
