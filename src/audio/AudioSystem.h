#pragma once

#include "audio/AudioSettings.h"
#include "audio/DecodedSound.h"
#include "audio/Reverb.h"
#include "audio/Voice.h"
#include "core/Vector.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace hv {
class UObject;
class USound;
} // namespace hv

namespace hv::audio {

struct Volumes {
    float sound = 1.0f;
    float music = 1.0f;
    float speech = 1.0f;
};

// The process's one owner of sound output: the playback device (or output the host pulls with render),
// the voices, the reverb and the cache of decoded sounds. What the device's mixing thread reads is
// guarded by one mutex; init, shutdown, reset and the cache belong to the calling thread.
class AudioSystem {
public:
    static AudioSystem& instance();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the default device, or the null back end when there is none (at once under
    // SDL_AUDIODRIVER=dummy); true when audio runs.
    bool init();
    // Closes the device first, then drops voices, reverb, listener and caches; settings, volumes, the
    // rate and the voice ids carry on.
    void shutdown();
    // Runs without a device at rate frames per second, mixed on demand by render; false (nothing
    // changed) for a rate of 0.
    bool reset(uint32_t rate);
    bool initialised() const { return initialised_; }
    // Mixes frames stereo frames into out.
    void render(float* out, uint64_t frames);

    // A voice of the sound, 0 when audio is off, the sound does not decode or no channel yields.
    uint32_t playSound(USound* sound, UObject* actor, int32_t slot, const Vector& location, bool positional,
                       bool noOverride, float volume, float radius, float pitch);
    void stopSound(uint32_t id);
    // Stops the actor's ambient voices and detaches all of its voices.
    void stopActorSounds(const UObject* actor);
    bool isPlaying(uint32_t id);
    std::vector<VoiceSnapshot> activeVoices();

    // Each held to 0..1; works whether audio runs or not.
    void setVolumes(float sound, float music, float speech);
    Volumes volumes();

    // The cached decoding of the sound, decoding it when it is new or its bytes were replaced.
    std::shared_ptr<const DecodedSound> decodedSound(USound* sound);
    // Seconds, 0 when the sound does not decode.
    float soundDuration(USound* sound);

    ReverbParams reverbParams();
    // The per-frame listener update of a host: places and releases the voices and sets the reverb.
    void update(const Vector& listenerLocation, const Rotator& listenerRotation, float frameTime);

    uint32_t sampleRate() const { return sampleRate_; }
    const AudioSettings& settings() const { return settings_; }

    // Fills frames stereo frames from the voices; called with the mutex held.
    void mix(float* out, uint64_t frames);
    static void dataCallback(void* device, void* output, const void* input, uint32_t frames);

private:
    AudioSystem();

    void readSettings();
    void computeVoiceParams(Voice& voice) const;
    uint32_t startVoice(Voice voice, bool noOverride);
    void mixVoice(Voice& voice, float* out, float* send, uint64_t frames);

    struct Device;
    struct CacheEntry {
        uint64_t generation = 0;
        std::shared_ptr<const DecodedSound> sound;
    };

    bool initialised_ = false;
    bool externalOutput_ = false;
    std::unique_ptr<Device> device_;
    uint32_t sampleRate_ = 44100;
    AudioSettings settings_;
    std::mutex mutex_;
    std::vector<Voice> voices_;
    uint32_t nextVoiceId_ = 1;
    Vector listenerLocation_;
    Rotator listenerRotation_;
    Vector hearingLocation_;
    Vector eyeLocation_;
    Volumes volumes_;
    std::vector<float> sendBuffer_;
    Reverb reverb_;
    ReverbParams reverbParams_;
    std::unordered_map<const USound*, CacheEntry> soundCache_;
};

} // namespace hv::audio
