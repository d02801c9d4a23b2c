#pragma once

#include "audio/AudioSettings.h"
#include "audio/DecodedSound.h"
#include "audio/Reverb.h"
#include "audio/Voice.h"
#include "core/Vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace hv {
class UMusic;
class UObject;
class USound;
class World;
} // namespace hv

namespace hv::audio {

void resetAudioState();

class ItPlayer;
struct ItModule;

// What the music is at: the music last asked for and its section; order and row -1 and fade level 0
// while no player sounds.
struct MusicStatus {
    UMusic* music = nullptr;
    int32_t section = -1;
    int32_t order = -1;
    int32_t row = -1;
    float fadeLevel = 0.0f;
    bool switchPending = false;
};

struct Volumes {
    float sound = 1.0f;
    float music = 1.0f;
    float speech = 1.0f;
};

// The process's one owner of sound output: the playback device (or output the host pulls with render),
// the voices, the reverb, the music players and the caches of decoded sounds and parsed modules. What the
// device's mixing thread reads is guarded by one mutex; init, shutdown, reset and the caches belong to the
// calling thread.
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

    // Switches to the music at the order section (255: silence), at once or, for transitions 3, 4 and 5,
    // after the playing music has faded out over 1, 1/3 or 5 seconds; null stops the music.
    void playMusic(UMusic* music, uint8_t section, uint8_t transition);
    MusicStatus musicStatus();
    // The cached module of the music, parsed on first use; null when its bytes are no module.
    std::shared_ptr<const ItModule> itModule(UMusic* music);

    ReverbParams reverbParams();
    // The per-frame listener update of a host: places and releases the voices and sets the reverb. With the
    // world it runs (null when none) it also takes the player pawn's song request, hears from its view, runs
    // the actors' ambient sounds, occlusion, Doppler and lip-sync, and takes the reverb of the zone heard
    // from.
    void update(const Vector& listenerLocation, const Rotator& listenerRotation, float frameTime,
                World* world);
    // The flicker light's random source for ambient sounds: given a byte of the actor's object index, a
    // value in 0..1; none leaves flickering sounds steady.
    void setRandomSource(std::function<float(uint8_t)> source);

    uint32_t sampleRate() const { return sampleRate_; }
    const AudioSettings& settings() const { return settings_; }

    // Fills frames stereo frames from the voices; called with the mutex held.
    void mix(float* out, uint64_t frames);
    static void dataCallback(void* device, void* output, const void* input, uint32_t frames);

private:
    friend void resetAudioState();

    AudioSystem();

    // Back to the state instance() made it in: closed, with no voices, music or caches, and the default
    // settings, volumes, rate and voice ids (audio/AudioState.h).
    void restoreDefaults();

    void readSettings();
    void computeVoiceParams(Voice& voice) const;
    uint32_t startVoice(Voice voice, bool noOverride);
    void mixVoice(Voice& voice, float* out, float* send, uint64_t frames);
    void mixMusic(float* out, uint64_t frames);
    void startAmbientSounds(World& world);
    void lipSync(Voice& voice, UObject& actor);
    void switchMusic();
    void clearMusic();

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

    std::unique_ptr<ItPlayer> currentPlayer_;
    std::unique_ptr<ItPlayer> pendingPlayer_;
    UMusic* currentMusic_ = nullptr;
    UMusic* pendingMusic_ = nullptr;
    int32_t currentSection_ = -1;
    int32_t pendingSection_ = -1;
    bool musicPlaying_ = false;
    float fadeLevel_ = 1.0f;
    float fadeSpeed_ = 0.0f; // level per second
    bool switchPending_ = false;
    std::vector<float> musicBuffer_;
    std::unordered_map<const UMusic*, std::shared_ptr<const ItModule>> moduleCache_;
};

} // namespace hv::audio
