/*
 * Looks up the OpenGL texture for an engine texture and creates it on first use. Ordinary textures
 * are uploaded once; procedural ones go through updateProcedural, which compares a per-texture
 * frame stamp with the counter that setTime advances. A palettised texture can have a second,
 * masked upload in its own table. Returned pointers lead into these tables and end with flush.
 */
#include "render/gl/GLTextureCache.h"
#include "render/textures/TextureProperties.h"

#include "package/resources/UTexture.h"
#include "vm/procedural/Procedural.h"

namespace hv {

GLTextureCache::GLTextureCache() {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    hasAnisotropy_ = epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
                     epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
    // Acts on the texture bound above and reads hasAnisotropy_, so both must be set first.
    applyTextureParameters(false, 1, false, 1.0f);
    if (hasAnisotropy_)
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maxAnisotropy_);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
}

GLTextureCache::~GLTextureCache() {
    flush();
    glDeleteTextures(1, &white_);
}

GLTextureEntry* GLTextureCache::textureFor(UTexture* texture) {
    if (!texture || !preloadForDrawing(texture))
        return nullptr;
    if (auto found = textures_.find(texture); found != textures_.end()) {
        GLTextureEntry& entry = found->second;
        if (entry.procedural)
            return updateProcedural(texture);
        return entry.name != 0 ? &entry : nullptr;
    }
    if (isProceduralTexture(texture))
        return updateProcedural(texture);
    // The entry is inserted before decoding: if that fails it stays with name 0, which later calls
    // read as a known failure.
    GLTextureEntry& entry = textures_[texture];
    if (!texture->hasDecodableData()) {
        reportBrokenTexture(texture, "no decodable data");
        return nullptr;
    }
    return uploadTexture(texture, entry, texture->isMasked()) ? &entry : nullptr;
}

GLTextureEntry* GLTextureCache::updateProcedural(UTexture* texture) {
    auto found = textures_.find(texture);
    uint64_t& frame = proceduralFrames_[texture];
    // The stamp counts only once an entry exists; until then each call runs the update again.
    if (found != textures_.end() && frame == frame_)
        return &found->second;
    frame = frame_;
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    const bool fresh = procedural_.update(texture, pixels, width, height, time_) != 0;
    // An update without a whole image is no image: without an entry there is none to show yet, and the
    // texture is asked again next frame.
    const bool whole = fresh && width > 0 && height > 0 && uint64_t{4} * width * height <= pixels.size();
    // Without a new image the last uploaded one stays in use.
    if (!whole)
        return found != textures_.end() ? &found->second : nullptr;
    GLTextureEntry& entry = found != textures_.end() ? found->second : textures_[texture];
    uploadProcedural(texture, entry, pixels, width, height);
    return &entry;
}

GLTextureEntry* GLTextureCache::maskedTextureFor(UTexture* texture) {
    if (!texture || !preloadForDrawing(texture))
        return nullptr;
    // Only a palettised texture that is not already masked needs a second upload; the others share
    // the entry of textureFor.
    if (texture->isMasked() || texture->format() != TextureFormat::P8 || isProceduralTexture(texture) ||
        !texture->hasDecodableData())
        return textureFor(texture);
    if (auto found = masked_.find(texture); found != masked_.end())
        return found->second.name != 0 ? &found->second : nullptr;
    GLTextureEntry& entry = masked_[texture];
    return uploadTexture(texture, entry, true) ? &entry : nullptr;
}

void GLTextureCache::setTime(double seconds) {
    time_ = seconds;
    // Makes every stored procedural stamp stale. Animation chains go by time_ instead.
    ++frame_;
}

void GLTextureCache::flush() {
    for (auto* table : {&textures_, &masked_})
        for (auto& [texture, entry] : *table)
            if (entry.name != 0)
                glDeleteTextures(1, &entry.name);
    textures_.clear();
    masked_.clear();
    animations_.clear();
    proceduralFrames_.clear();
    procedural_.clear();
    overrides_.resetScan();
}

void GLTextureCache::resetProcedural(UObject* texture) {
    // The uploaded image and its frame stamp stay, so the old picture is drawn until a later
    // update delivers a new one.
    procedural_.erase(texture);
}

} // namespace hv
