/*
 * Keeps one simulation state for a texture, built on its first update and advanced when an update
 * brings a new time. An update first refreshes the textures this one samples, recursively through
 * the same path, then steps the simulation, and last turns palette indices into RGBA pixels.
 * Source updates run with `direct` false: they write no image but leave a pending mark that the
 * source's own next direct update consumes. The stack of running updates stops cycles among
 * sources.
 */
#include "vm/procedural/ProceduralTextureCache.h"

#include "core/ScriptValues.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/Procedural.h"
#include "vm/procedural/WaterSimulation.h"

#include <algorithm>

namespace hv {

namespace {

// Seconds between steps for a frame rate, within 0.01 s and 100 s.
float stepInterval(float rate) {
    // Zero and negative rates end here too, so the division below does not see them.
    if (rate < 0.01f)
        return 100.0f;
    if (rate > 100.0f)
        return 0.01f;
    return 1.0f / rate;
}

void writeImage(const ProceduralState& state, std::vector<uint8_t>& out, uint32_t& outWidth,
                uint32_t& outHeight) {
    outWidth = static_cast<uint32_t>(state.width);
    outHeight = static_cast<uint32_t>(state.height);
    // A palette of fewer than 256 colours is passed over for grey, since a pixel byte may index
    // any entry up to 255.
    const UPalette* palette = state.palette && state.palette->colors.size() >= 256 ? state.palette : nullptr;
    out.resize(state.pixels.size() * 4);
    uint8_t* rgba = out.data();
    for (uint8_t v : state.pixels) {
        if (palette) {
            // The low byte of a palette colour is red; its top byte is dropped, as alpha comes
            // from the index alone.
            uint32_t color = palette->colors[v];
            rgba[0] = static_cast<uint8_t>(color);
            rgba[1] = static_cast<uint8_t>(color >> 8);
            rgba[2] = static_cast<uint8_t>(color >> 16);
        } else {
            rgba[0] = rgba[1] = rgba[2] = v;
        }
        rgba[3] = v != 0 ? 255 : 0;
        rgba += 4;
    }
}

// Runs steps as the texture's pacing asks; true when the output must be written.
bool paceSteps(ProceduralState& state, const UObject& texture, float dt, bool created, float defaultRate) {
    bool output = created;
    uint8_t primeCount = scriptValueAt<uint8_t>(texture, offsets::Texture::PrimeCount);
    // Priming steps run all at once, outside the pacing. The count is kept in the state, so later
    // updates skip them unless PrimeCount has grown.
    if (state.primed < primeCount) {
        while (state.primed < primeCount) {
            ++state.primed;
            stepProcedural(state);
        }
        output = true;
    }
    float maxRate = scriptValueAt<float>(texture, offsets::Texture::MaxFrameRate);
    float minRate = scriptValueAt<float>(texture, offsets::Texture::MinFrameRate);
    if (maxRate == 0.0f) {
        // With neither a rate of its own nor a positive default, the texture steps once at each
        // new time.
        if (!(defaultRate > 0.0f)) {
            stepProcedural(state);
            return true;
        }
        maxRate = minRate = defaultRate;
    }
    // The higher rate gives the shorter interval. With MaxFrameRate 20 and MinFrameRate 10 they
    // are 0.05 s and 0.1 s: 0.06 s steps and clears the accumulator, 0.15 s steps and keeps 0.05
    // s, 0.35 s steps and keeps 0.1 s. However late the update, it takes a single paced step.
    float minInterval = stepInterval(maxRate);
    float maxInterval = stepInterval(minRate);
    state.accumulator += dt;
    if (state.accumulator < minInterval)
        return output;
    stepProcedural(state);
    // A late update carries at most one interval of debt into the next.
    if (state.accumulator < maxInterval)
        state.accumulator = 0;
    else if (state.accumulator - maxInterval > maxInterval)
        state.accumulator = maxInterval;
    else
        state.accumulator -= maxInterval;
    return true;
}

} // namespace

void ProceduralTextureCache::clear() {
    states_.clear();
}

void ProceduralTextureCache::erase(const UObject* texture) {
    states_.erase(texture);
}

void ProceduralTextureCache::setDefaultFrameRate(float rate) {
    defaultFrameRate_ = rate;
}

// The state belongs to the cache, so the pointer dies with clear or with erase of this texture.
const ProceduralState* ProceduralTextureCache::find(const UObject* texture) const {
    auto it = states_.find(texture);
    return it == states_.end() ? nullptr : it->second.get();
}

int ProceduralTextureCache::update(UObject* texture, std::vector<uint8_t>& out, uint32_t& outWidth,
                                   uint32_t& outHeight, double time) {
    return updateTexture(texture, out, outWidth, outHeight, time, true);
}

int ProceduralTextureCache::updateTexture(UObject* texture, std::vector<uint8_t>& out, uint32_t& outWidth,
                                          uint32_t& outHeight, double time, bool direct) {
    std::unique_ptr<ProceduralState>& slot = states_[texture];
    bool created = false;
    if (!slot) {
        slot = std::make_unique<ProceduralState>();
        initProceduralState(*slot, texture);
        created = true;
    }
    // The map may grow while sources update; the state itself stays where it is.
    ProceduralState& state = *slot;

    // Sources go first, so that the step below reads their pixels for this same time. The texture
    // stays on the stack meanwhile, which is how a source that leads back to it is noticed.
    updating_.push_back(texture);
    refreshSources(state, time);
    updating_.pop_back();

    bool output = false;
    // A repeated time takes no step, so a source shared by several textures advances once per
    // time, whichever asks first. The first update has no earlier time and counts as 0 s elapsed.
    if (!state.timed || time != state.lastTime) {
        float dt = state.timed ? static_cast<float>(time - state.lastTime) : 0.0f;
        state.timed = 1;
        state.lastTime = time;
        if (state.valid && texture) {
            // Real-time ice takes the elapsed time itself and skips priming and pacing, so each
            // new time gives a new image.
            if (state.kind == ProceduralKind::Ice &&
                scriptValueAt<uint8_t>(*texture, offsets::IceTexture::TimeMethod) != 0) {
                realTimeIcePass(state, dt);
                output = true;
            } else {
                output = paceSteps(state, *texture, dt, created, defaultFrameRate_);
            }
        }
    }
    // A new state must yield an image even when it is invalid or took no step.
    output = output || created;

    if (!direct) {
        // Nobody sees this image: keep it for the texture's own next update.
        if (output)
            state.imagePending = 1;
        return output ? 1 : 0;
    }
    // A source already stepped at this time for another texture has no new output here; the
    // pending mark still sends its image out.
    if (!output && !state.imagePending)
        return 0;
    state.imagePending = 0;
    writeImage(state, out, outWidth, outHeight);
    return 1;
}

void ProceduralTextureCache::refreshSources(ProceduralState& state, double time) {
    if (!state.texture)
        return;
    const UObject& texture = *state.texture;
    if (state.kind == ProceduralKind::Wet) {
        refreshSource(state, scriptValueAt<UObject*>(texture, offsets::WetTexture::SourceTexture), state.source,
                      time);
    } else if (state.kind == ProceduralKind::Ice) {
        refreshSource(state, scriptValueAt<UObject*>(texture, offsets::IceTexture::SourceTexture), state.source,
                      time);
        refreshSource(state, scriptValueAt<UObject*>(texture, offsets::IceTexture::GlassTexture), state.glass,
                      time);
    }
}

void ProceduralTextureCache::refreshSource(ProceduralState& state, UObject* source, std::vector<uint8_t>& slot,
                                           double time) {
    // The cast also turns away a null source. A source that is not procedural keeps the copy taken
    // at set-up.
    if (!dynamic_cast<UTexture*>(source) || source == state.texture || !isProceduralTexture(source))
        return;
    // Textures that name each other as sources: the one already updating further out is left alone.
    if (std::find(updating_.begin(), updating_.end(), source) != updating_.end())
        return;
    std::vector<uint8_t> discarded;
    uint32_t discardedWidth = 0;
    uint32_t discardedHeight = 0;
    updateTexture(source, discarded, discardedWidth, discardedHeight, time, false);

    // The call above has made the entry, so at() finds it. An empty slot means set-up took no copy
    // of this source, and it stays empty.
    const ProceduralState& from = *states_.at(source);
    if (slot.empty() || from.width <= 0 || from.height <= 0)
        return;
    int32_t sb = floorLog2(static_cast<uint64_t>(from.width));
    int32_t tb = floorLog2(static_cast<uint64_t>(from.height));
    size_t count = static_cast<size_t>(state.width) * static_cast<size_t>(state.height);
    // Ice is refreshed at equal sizes alone, while a wet texture may also enlarge its source: with
    // uBits 8, a source 64 wide gives a shift of 8 - 6 = 2.
    if (sb == state.uBits && tb == state.vBits) {
        size_t copied = std::min({count, from.pixels.size(), slot.size()});
        std::copy_n(from.pixels.begin(), copied, slot.begin());
    } else if (state.kind == ProceduralKind::Wet && state.uBits >= sb && state.vBits >= tb) {
        MipMap view;
        view.uSize = static_cast<uint32_t>(from.width);
        view.vSize = static_cast<uint32_t>(from.height);
        view.data = from.pixels;
        slot = resampleSourceBitmap(view, state.width, state.height, state.uBits - sb, state.vBits - tb);
    }
}

} // namespace hv
