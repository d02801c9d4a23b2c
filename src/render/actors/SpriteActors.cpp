/*
 * Picks the texture a sprite actor shows. The one-shot animation walks a texture's AnimNext links,
 * first to count the frames and then to reach the one that matches the used share of the actor's
 * life. The player's own Sprite can be looked up separately as a replacement for drawn textures.
 */
#include "render/actors/SpriteActors.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "package/resources/UTexture.h"
#include "render/SceneNames.h"
#include "render/surfaces/SurfaceTextures.h"
#include "vm/offsets/Offsets.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

UTexture* nextFrame(const UTexture& texture) {
    return textureOf(scriptValueAt<UObject*>(texture, offsets::Texture::AnimNext));
}

// The chain's length from t: it ends at a link that is not a texture or at one already counted, so a
// package whose chain loops back into itself (t → a → b → a) still ends.
int32_t animationLength(UTexture* t) {
    std::vector<const UTexture*> seen{t};
    for (UTexture* next = nextFrame(*t); next; next = nextFrame(*next)) {
        if (std::find(seen.begin(), seen.end(), next) != seen.end())
            break;
        seen.push_back(next);
    }
    return static_cast<int32_t>(seen.size());
}

} // namespace

bool isSpriteDrawType(uint8_t drawType) {
    return drawType == 1 || drawType == 7;
}

UTexture* spriteAnimOnceFrame(UObject* actor, UTexture* texture) {
    if (!actor || !texture)
        return texture;
    const int32_t n = animationLength(texture);
    const UObject* defaults = actor->objectClass ? actor->objectClass->defaultObject.get() : nullptr;
    const double span = defaults ? scriptValueAt<float>(*defaults, offsets::Actor::LifeSpan) : 0.0;
    // LifeSpan on the actor is what remains, and on the class default the full span. If both are
    // 0, p is NaN, fails both comparisons below and leaves x at n, the last frame.
    const double p = 1.0 - scriptValueAt<float>(*actor, offsets::Actor::LifeSpan) / span;
    double x = n;
    if (p < 0.0)
        x = 0.0;
    else if (p < 1.0)
        x = n * p;
    // With 4 frames and 60% of the life gone, x is 2.4 and 1.9 rounds to index 2. At the end 3.5
    // rounds to 4, which the clamp brings back to 3.
    const float rounded = std::nearbyintf(static_cast<float>(x - 0.5));
    const int32_t index = static_cast<int32_t>(std::clamp(rounded, 0.0f, static_cast<float>(n - 1)));
    UTexture* frame = texture;
    for (int32_t i = 0; i < index; ++i) {
        UTexture* next = nextFrame(*frame);
        if (!next)
            break;
        frame = next;
    }
    return frame;
}

UTexture* playerSpriteOverride() {
    if (!currentWorld)
        return nullptr;
    UObject* player = currentWorld->player();
    if (!player || !player->propertyBlock || player->pendingKill || !player->isA(namePlayerPawn))
        return nullptr;
    return textureOf(scriptValueAt<UObject*>(*player, offsets::Actor::Sprite));
}

} // namespace hv
