/*
 * Turns decoded pixels into OpenGL textures and sets how they are sampled. uploadTexture first
 * tries a replacement image through uploadOverride, then falls back to the texture's own mips;
 * uploadProcedural refreshes a single-level image in place. Each path records levels and smooth in
 * the entry, because setFiltering later rebuilds the sampling parameters from those two values
 * alone. All of them work on the active texture unit and leave their last texture bound there.
 */
#include "render/gl/GLTextureCache.h"
#include "render/textures/TextureProperties.h"

#include "package/resources/TextureDecode.h"
#include "package/resources/UTexture.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <string>

namespace hv {

namespace {

void uploadLevel(int level, int32_t width, int32_t height, const uint8_t* rgba) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Palette index 0 is transparent; a masked upload also makes it black.
void applyIndexAlpha(std::vector<uint8_t>& rgba, const std::vector<uint8_t>& indices, bool masked) {
    // The smaller of the two sizes bounds the loop, so a mip whose index data and decoded pixels
    // differ in length is not read or written past its end.
    const size_t pixels = std::min(rgba.size() / 4, indices.size());
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t* texel = &rgba[i * 4];
        if (indices[i] != 0) {
            texel[3] = 255;
            continue;
        }
        // The unmasked variant keeps the palette colour under alpha 0; in the masked one,
        // filtering mixes neighbouring texels with black instead.
        texel[3] = 0;
        if (masked)
            texel[0] = texel[1] = texel[2] = 0;
    }
}

bool isSmooth(const UTexture* texture) {
    return textureProperty<uint32_t>(texture, offsets::Texture::bNoSmooth) == 0;
}

} // namespace

void GLTextureCache::applyTextureParameters(bool smooth, int levels, bool trilinear, float anisotropy) {
    // A chain may stop before 1x1. With 3 levels the maximum is level 2; otherwise a mipmapping
    // filter would find the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    // Written even when it is 1, so a texture that had a higher anisotropy is reset.
    float applied = 1.0f;
    if (!smooth) {
        minFilter = levels <= 1 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        magFilter = GL_NEAREST;
    } else if (levels > 1) {
        minFilter = trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
        applied = anisotropy;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    if (hasAnisotropy_)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, applied);
}

void GLTextureCache::setFiltering(bool trilinear, float anisotropy) {
    // Without the extension maxAnisotropy_ is still 1, so every request ends up as 1.
    const float a = std::min(std::max(1.0f, anisotropy), maxAnisotropy_);
    if (a == anisotropy_ && static_cast<uint8_t>(trilinear) == trilinear_)
        return;
    anisotropy_ = a;
    trilinear_ = trilinear;
    for (auto* table : {&textures_, &masked_}) {
        for (auto& [texture, entry] : *table) {
            // A remembered failure has no texture; binding name 0 would change the default
            // texture's parameters.
            if (entry.name == 0)
                continue;
            glBindTexture(GL_TEXTURE_2D, entry.name);
            applyTextureParameters(entry.smooth != 0, entry.levels, trilinear, anisotropy_);
        }
    }
}

bool GLTextureCache::uploadTexture(UTexture* texture, GLTextureEntry& entry, bool masked) {
    entry.width = static_cast<int32_t>(texture->width());
    entry.height = static_cast<int32_t>(texture->height());
    // Must precede uploadOverride, which reads it. The width and height set above stay the engine
    // texture's own, even if the replacement image has another size.
    entry.masked = masked;
    if (uploadOverride(texture, entry))
        return true;
    glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
    const bool palettised = texture->format() == TextureFormat::P8;
    int levels = 0;
    std::string undecodable;
    for (size_t i = 0; i < texture->mips.size(); ++i) {
        const MipMap& mip = texture->mips[i];
        // The limit of 32 keeps the shifts below within the width of a 32-bit value. For a 64x16
        // texture, level 5 must be 2x1, because 16 >> 5 is 0 and is raised to 1.
        if (mip.uSize == 0 || mip.vSize == 0 || i >= 32)
            break;
        // Only an exact halving chain is a mip chain.
        if (i > 0 && (mip.uSize != std::max<uint32_t>(static_cast<uint32_t>(entry.width) >> i, 1) ||
                      mip.vSize != std::max<uint32_t>(static_cast<uint32_t>(entry.height) >> i, 1)))
            break;
        std::vector<uint8_t> rgba;
        try {
            rgba = decodeTextureMip(*texture, i);
        } catch (const std::exception& error) {
            // Kept for later, since the message depends on whether an earlier level was uploaded.
            undecodable = "mip " + std::to_string(i) + " cannot be decoded: " + error.what();
            break;
        }
        if (palettised)
            applyIndexAlpha(rgba, mip.data, masked);
        uploadLevel(static_cast<int>(i), static_cast<int32_t>(mip.uSize), static_cast<int32_t>(mip.vSize),
                    rgba.data());
        ++levels;
        // Sizes bottom out at 1, so any further 1x1 mips would still pass the halving test.
        if (mip.uSize == 1 && mip.vSize == 1)
            break;
    }
    if (levels == 0) {
        glDeleteTextures(1, &entry.name);
        // Name 0 marks the failure for later lookups and keeps flush from deleting the name again.
        entry.name = 0;
        reportBrokenTexture(texture, "cannot be uploaded: " + (undecodable.empty() ? "no mip to upload" : undecodable));
        return false;
    }
    // The levels before the broken one are drawn.
    if (!undecodable.empty())
        reportBrokenTexture(texture, undecodable);
    entry.levels = levels;
    entry.smooth = isSmooth(texture);
    applyTextureParameters(entry.smooth != 0, levels, trilinear_ != 0, anisotropy_);
    return true;
}

bool GLTextureCache::uploadOverride(UTexture* texture, GLTextureEntry& entry) {
    OverrideImage image;
    if (!overrides_.loadOverrideImage(texture, image, maxTextureSize_))
        return false;
    // Done before the mipmaps are generated, so the smaller levels are averaged from the blackened
    // texels.
    if (entry.masked) {
        for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
            if (image.pixels[i + 3] == 0)
                image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = 0;
    }
    glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
    uploadLevel(0, image.width, image.height, image.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    entry.smooth = isSmooth(texture);
    // The length of a full chain down to 1x1: a 300x200 image gives bit_width(300) = 9 levels, 300
    // down to 1.
    entry.levels = std::bit_width(static_cast<uint32_t>(std::max(image.width, image.height)));
    applyTextureParameters(entry.smooth != 0, entry.levels, trilinear_ != 0, anisotropy_);
    return true;
}

void GLTextureCache::uploadProcedural(UTexture* texture, GLTextureEntry& entry,
                                      const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height) {
    // Sends later lookups in textureFor back to updateProcedural.
    entry.procedural = 1;
    // The name is reused from update to update; uploadLevel specifies the whole image again, so
    // its size may change.
    if (entry.name == 0)
        glGenTextures(1, &entry.name);
    entry.width = static_cast<int32_t>(width);
    entry.height = static_cast<int32_t>(height);
    entry.masked = texture->isMasked();
    glBindTexture(GL_TEXTURE_2D, entry.name);
    uploadLevel(0, entry.width, entry.height, pixels.data());
    // Procedural images are smoothed whatever the texture's own setting, and with one level
    // neither trilinear filtering nor anisotropy applies.
    entry.smooth = 1;
    entry.levels = 1;
    applyTextureParameters(true, 1, trilinear_ != 0, anisotropy_);
}

} // namespace hv
