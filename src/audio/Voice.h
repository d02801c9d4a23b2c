#pragma once

#include "audio/DecodedSound.h"
#include "core/Vector.h"

#include <cstdint>
#include <memory>

namespace hv {
class UObject;
class USound;
} // namespace hv

namespace hv::audio {

// The talk slot: its voices follow the speech volume.
inline constexpr int32_t talkSlot = 5;

// One playing instance of a decoded sound.
struct Voice {
    uint32_t id = 0;
    std::shared_ptr<const DecodedSound> sound;
    const USound* source = nullptr;
    uint64_t position = 0;
    uint32_t fraction = 0; // 0..65535
    uint32_t step = 0x10000; // 16.16
    float gainLeftF = 0.0f;
    float gainRightF = 0.0f;
    int32_t gainLeft = 0;
    int32_t gainRight = 0;
    int32_t sendLeft = 0;
    int32_t sendRight = 0;
    float priority = 0.0f;
    bool loop = false;
    bool stopping = false;
    bool finished = false;
    bool ambient = false;
    bool awaitingUpdate = true; // silent until the listener update has placed it
    UObject* actor = nullptr;
    int32_t slot = 0;
    int32_t channel = -1;
    Vector location;
    float volume = 0.0f;
    float radius = 0.0f;
    float pitch = 1.0f;
    float doppler = 1.0f;
    float occlusion = 0.0f;
    int32_t volume15 = 0;
    int32_t pan = 16383;
    bool positional = false;
    float lipTime = 0.0f;
    float nextLipTime = 0.0f;

    bool active() const { return !finished && !stopping; }
};

// What a report shows of an active voice.
struct VoiceSnapshot {
    uint32_t id = 0;
    const USound* source = nullptr;
    const UObject* actor = nullptr;
    int32_t slot = 0;
    float gainLeftF = 0.0f;
    float gainRightF = 0.0f;
    float priority = 0.0f;
    bool ambient = false;
    int32_t channel = -1;
    int32_t volume15 = 0;
    int32_t pan = 16383;
    float occlusion = 0.0f;
    double rate = 1.0; // step / 65536
    bool awaitingUpdate = false; // not yet placed by the listener update, so not heard
};

} // namespace hv::audio
