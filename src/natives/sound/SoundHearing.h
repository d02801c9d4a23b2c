#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <optional>

namespace hv {
class UObject;
class USound;
} // namespace hv

// Whether the one local listener, the world's player pawn, hears a sound played at an actor: in range,
// with range and volume cut when a wall stands between them.
namespace hv::natives {

// A sound as the play natives ask for it.
struct SoundRequest {
    USound* sound = nullptr;
    uint8_t slot = 1;
    float volume = 1.0f;
    bool noOverride = false;
    float radius = 0.0f;
    float pitch = 1.0f;
};

// What the player is handed: the sounding actor's location, the sound's id and the packed parameters
// (volume × 100, radius, pitch × 100).
struct HeardSound {
    UObject* player = nullptr;
    int32_t id = 0;
    Vector location;
    Vector packed;
};

// (object index × 16) + (slot × 2) + no-override, in 32 bits: a slot above 7 spills into the index bits.
int32_t soundId(const UObject& actor, uint8_t slot, bool noOverride);

// The hearing test of a sound at `actor` with the squared range: nothing without a world or a live
// player, beyond the range scaled by 1/1.3, or behind a wall beyond 0.6 of that (unless the player made
// the sound), where the volume drops to 35 %.
std::optional<HeardSound> hearSound(UObject& actor, const SoundRequest& request, float rangeSquared);

} // namespace hv::natives
