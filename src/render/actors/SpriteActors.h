#pragma once

#include <cstdint>

namespace hv {

class UObject;
class UTexture;

// The frame a DrawType 7 sprite shows: its texture's AnimNext chain played once over the actor's life
// span (the first frame at the start, the last when the span is over or undefined).
UTexture* spriteAnimOnceFrame(UObject* actor, UTexture* texture);

// Sprite draw types: 1 and 7.
bool isSpriteDrawType(uint8_t drawType);

// The texture that replaces drawn textures (surfaces, sprites, decals) while the running world's player is
// a live PlayerPawn whose Sprite holds a texture; null otherwise. The same for every actor.
UTexture* playerSpriteOverride();

} // namespace hv
