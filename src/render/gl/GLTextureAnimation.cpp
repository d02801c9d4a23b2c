/*
 * Picks which texture of a linked animation chain to draw. animationFrame keeps one state per
 * chain head and advances it by the time stored in the cache, so repeated calls at one time return
 * the same frame. The frame rates and the prime count are read from the head, not from the frame
 * being shown.
 */
#include "render/gl/GLTextureCache.h"
#include "render/textures/TextureProperties.h"

#include "package/resources/UTexture.h"
#include "vm/offsets/Offsets.h"

namespace hv {

namespace {

UObject* animNext(const UObject* texture) {
    return textureProperty<UObject*>(texture, offsets::Texture::AnimNext);
}

// Moves the chain one frame on; a link to anything but a texture goes back to the head.
void step(UTexture* head, TextureAnimationState& state) {
    UObject* next = animNext(state.current ? state.current : head);
    preloadForDrawing(next);
    // A null link casts to null as well, so a chain that simply ends also loops to its head.
    auto* frame = dynamic_cast<UTexture*>(next);
    state.current = frame ? frame : head;
}

// A frame interval in seconds, for a rate clamped to 0.01 .. 100 frames per second.
float interval(float rate) {
    if (rate < 0.01f)
        return 100.0f;
    if (rate > 100.0f)
        return 0.01f;
    return 1.0f / rate;
}

} // namespace

UTexture* GLTextureCache::animationFrame(UTexture* texture) {
    if (!texture)
        return nullptr;
    if (!texture->propertyBlock || !animNext(texture))
        return texture;
    TextureAnimationState& state = animations_[texture];
    advanceAnimation(texture, state, time_, defaultAnimationRate_);
    return state.current ? state.current : texture;
}

void GLTextureCache::advanceAnimation(UTexture* head, TextureAnimationState& state, double now,
                                      float defaultRate) {
    if (now == state.lastTime)
        return;
    const double last = state.lastTime;
    state.lastTime = now;
    const auto primeCount = textureProperty<uint8_t>(head, offsets::Texture::PrimeCount);
    // Priming skips frames in one go, without regard to rates: a count of 3 steps three times on
    // the first advance, then not again until the state is cleared.
    while (state.primed < primeCount) {
        ++state.primed;
        step(head, state);
    }
    float maxRate = textureProperty<float>(head, offsets::Texture::MaxFrameRate);
    float minRate = textureProperty<float>(head, offsets::Texture::MinFrameRate);
    if (maxRate == 0.0f) {
        if (defaultRate <= 0.0f) {
            step(head, state);
            return;
        }
        maxRate = minRate = defaultRate;
    }
    const float shortest = interval(maxRate);
    const float longest = interval(minRate);
    state.accumulated += static_cast<float>(now - last);
    if (state.accumulated < shortest)
        return;
    step(head, state);
    // With maxRate 20 and minRate 10 the intervals are 0.05 s and 0.1 s. An accumulated 0.07 s
    // steps and drops to 0; 0.25 s steps and keeps min(0.1, 0.15) = 0.1, enough to step again at
    // the next new time.
    state.accumulated = state.accumulated < longest ? 0.0f : std::min(longest, state.accumulated - longest);
}

void GLTextureCache::setDefaultAnimationRate(float framesPerSecond) {
    defaultAnimationRate_ = framesPerSecond;
    procedural_.setDefaultFrameRate(framesPerSecond);
}

} // namespace hv
