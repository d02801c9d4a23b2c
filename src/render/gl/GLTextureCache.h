#pragma once

#include "package/resources/RenderDeviceTypes.h"
#include "render/gl/TextureOverrideIndex.h"
#include "vm/procedural/ProceduralTextureCache.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace hv {

class UObject;
class UTexture;

// Where an animated texture's chain stands.
struct TextureAnimationState {
    UTexture* current = nullptr; // null: the chain's head
    double lastTime = 0.0;
    float accumulated = 0.0f;
    uint32_t primed = 0;
};

// Engine textures as OpenGL textures, uploaded on first use and kept until flush: palettised, DXT1 and
// RGBA8 mips, PNG replacements, masked variants of palettised textures, procedural textures (once per
// frame) and animation chains. A failed upload is remembered, so a broken texture is decoded once per
// flush. Needs a current OpenGL context for its whole life.
class GLTextureCache {
public:
    GLTextureCache();
    ~GLTextureCache();
    GLTextureCache(const GLTextureCache&) = delete;
    GLTextureCache& operator=(const GLTextureCache&) = delete;

    // Null for null and for a texture that cannot be uploaded.
    GLTextureEntry* textureFor(UTexture* texture);
    // The entry to draw with palette index 0 transparent and black.
    GLTextureEntry* maskedTextureFor(UTexture* texture);
    // The frame of the texture's animation chain to show now; the texture itself when it is not animated.
    UTexture* animationFrame(UTexture* texture);
    // Stores the time and starts a new frame for procedural textures.
    void setTime(double seconds);
    GLuint defaultTexture() const { return white_; }
    // Anisotropy is clamped to [1, the context's maximum]; a change re-applies every cached texture.
    void setFiltering(bool trilinear, float anisotropy);
    void setDefaultAnimationRate(float framesPerSecond);
    // Forgets every texture and all animation and procedural state; rescans the replacement images.
    void flush();
    // Restarts one procedural texture's simulation from its properties.
    void resetProcedural(UObject* texture);
    // Sampling parameters of the bound 2D texture.
    void applyTextureParameters(bool smooth, int levels, bool trilinear, float anisotropy);

    float anisotropy() const { return anisotropy_; }
    float maxAnisotropy() const { return maxAnisotropy_; }
    bool trilinear() const { return trilinear_ != 0; }
    uint64_t frameNumber() const { return frame_; }

private:
    bool uploadTexture(UTexture* texture, GLTextureEntry& entry, bool masked);
    bool uploadOverride(UTexture* texture, GLTextureEntry& entry);
    void uploadProcedural(UTexture* texture, GLTextureEntry& entry, const std::vector<uint8_t>& pixels,
                          uint32_t width, uint32_t height);
    GLTextureEntry* updateProcedural(UTexture* texture);
    void advanceAnimation(UTexture* head, TextureAnimationState& state, double now, float defaultRate);

    std::unordered_map<const UTexture*, GLTextureEntry> textures_;
    std::unordered_map<const UTexture*, GLTextureEntry> masked_;
    std::unordered_map<const UTexture*, TextureAnimationState> animations_;
    std::unordered_map<const UTexture*, uint64_t> proceduralFrames_;
    ProceduralTextureCache procedural_;
    TextureOverrideIndex overrides_;
    GLuint white_ = 0;
    double time_ = 0.0;
    uint64_t frame_ = 0;
    float anisotropy_ = 1.0f;
    float maxAnisotropy_ = 1.0f;
    uint8_t trilinear_ = 0;
    float defaultAnimationRate_ = 0.0f;
    // Not in the cache's state proper: what the context supports, read once.
    bool hasAnisotropy_ = false;
    GLint maxTextureSize_ = 0;
};

} // namespace hv
