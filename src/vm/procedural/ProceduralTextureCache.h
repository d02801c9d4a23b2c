#pragma once

#include "vm/procedural/ProceduralState.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace hv {

class UObject;

// The simulation states of the procedural textures one renderer shows, each paced by its texture's frame
// rates. The render device's texture cache owns one, the editor's thumbnail cache another.
class ProceduralTextureCache {
public:
    ProceduralTextureCache() = default;
    ~ProceduralTextureCache() = default;
    ProceduralTextureCache(const ProceduralTextureCache&) = delete;
    ProceduralTextureCache& operator=(const ProceduralTextureCache&) = delete;

    // Frees every state; each texture restarts from its properties on its next update.
    void clear();
    // Restarts one texture (after its sparks, drops or settings were edited).
    void erase(const UObject* texture);
    // The frame rate used where a texture's MaxFrameRate is 0.
    void setDefaultFrameRate(float rate);

    // Advances the texture to `time` (seconds). Nonzero when `out` holds a new image: width x height
    // RGBA8 pixels, palette index 0 transparent. Zero when the previous image stays valid.
    int update(UObject* texture, std::vector<uint8_t>& out, uint32_t& outWidth, uint32_t& outHeight, double time);

    // The texture's state, null before its first update.
    const ProceduralState* find(const UObject* texture) const;

private:
    int updateTexture(UObject* texture, std::vector<uint8_t>& out, uint32_t& outWidth, uint32_t& outHeight,
                      double time, bool direct);
    void refreshSources(ProceduralState& state, double time);
    void refreshSource(ProceduralState& state, UObject* source, std::vector<uint8_t>& slot, double time);

    std::unordered_map<const UObject*, std::unique_ptr<ProceduralState>> states_;
    float defaultFrameRate_ = 0;
    // The textures whose update is running, outermost first: a source found here is part of a cycle.
    std::vector<const UObject*> updating_;
};

} // namespace hv
