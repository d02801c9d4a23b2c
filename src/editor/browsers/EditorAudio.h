#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <functional>

namespace hv {
class UObject;
} // namespace hv

namespace hv::editor {

// One sound to start: what the audio system's playSound takes.
struct SoundStart {
    UObject* sound = nullptr;
    UObject* actor = nullptr;
    int32_t slot = 0;
    Vector location;
    bool positional = false;
    bool noOverride = false;
    float volume = 1.0f;
    float radius = 4096.0f;
    float pitch = 1.0f;
};

// The music last given to playMusic, with the module player's order and row (-1 while no player runs).
struct MusicStatus {
    UObject* music = nullptr;
    int32_t section = 0;
    int32_t order = -1;
    int32_t row = -1;
    bool switchPending = false;
};

// The editor's way to the audio system: opened for the first preview, given the camera as the listener
// each frame once open, and closed with the editor. Tests replace the calls.
struct EditorAudio {
    EditorAudio();

    std::function<bool()> init;
    std::function<void(const Vector&, const Rotator&, float)> update;
    std::function<void()> shutdown;
    // The voice id of the started sound; 0 when none started.
    std::function<uint32_t(const SoundStart& start)> playSound;
    std::function<void(uint32_t voice)> stopSound;
    // Switches the music (none stops it); transition 0 switches at once.
    std::function<void(UObject* music, int32_t section, int32_t transition)> playMusic;
    // What the music player is at; no music while nothing plays.
    std::function<MusicStatus()> musicStatus;
    // A sound's length in seconds.
    std::function<float(UObject* sound)> soundDuration;
};

} // namespace hv::editor
