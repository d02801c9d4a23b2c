#pragma once

#include "core/Vector.h"

#include <cstdint>

namespace hv {

class UObject;

// What a heard sound is played with, unpacked from the sound natives' id and packed parameters.
struct HeardSound {
    int32_t slot = 0;
    bool noOverride = false;
    float volume = 1.0f;
    float radius = 0.0f;
    float pitch = 1.0f;
};
HeardSound unpackHeardSound(int32_t soundId, const Vector& packed);

// The listening end of a sound: plays `sound` for the player pawn when a viewport controls it. The id
// packs the no-override flag (bit 0) and the slot (bits 1-3); `packed` holds volume × 100, the radius
// (0 for the default 1600) and pitch × 100. A deleted source plays as none. False, and nothing played,
// for a non-sound, a receiver that is not a controlled player pawn, or when no voice was started.
bool clientHearSound(UObject* pawn, UObject* source, int32_t soundId, UObject* sound, const Vector& location,
                     const Vector& packed);

} // namespace hv
