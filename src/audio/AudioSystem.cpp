#include "audio/AudioSystem.h"

#include "audio/AudioState.h"
#include "audio/ItPlayer.h"
#include "core/ConfigStore.h"
#include "world/WorldHooks.h"

#include <miniaudio.h>

#include <cstdlib>
#include <cstring>

namespace hv::audio {

// The open playback device, and the context of the null back end when no real device opened.
struct AudioSystem::Device {
    ma_device device;
    ma_context nullContext;
    bool hasNullContext = false;
};

namespace {

// Tests and headless runs ask SDL for its dummy driver; they get the null back end without probing.
bool dummyDriverAsked() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver && std::strcmp(driver, "dummy") == 0;
}

} // namespace

AudioSystem& AudioSystem::instance() {
    static AudioSystem system;
    return system;
}

// The world lies below audio: a destroyed actor's sounds are stopped through its hook, filled once sound
// can play.
AudioSystem::AudioSystem() {
    audioState().system = this;
    worldHooks().stopActorSounds = [](const UObject* actor) { instance().stopActorSounds(actor); };
}

// The device thread may still be mixing at exit: close it before the members go. An actor destroyed later
// finds the world's slot empty.
AudioSystem::~AudioSystem() {
    shutdown();
    worldHooks().stopActorSounds = nullptr;
    audioState().system = nullptr;
}

// Starts from the defaults: a key taken out of the ini since the last start gives its default again, not the
// value it had then.
void AudioSystem::readSettings() {
    settings_ = AudioSettings{};
    readAudioSettings(ConfigStore::systemIni(), settings_);
}

bool AudioSystem::init() {
    if (initialised_)
        return true;
    readSettings();
    ma_device_config config = ma_device_config_init(ma_device_type_playback);
    config.playback.format = ma_format_f32;
    config.playback.channels = 2;
    config.sampleRate = sampleRate_;
    config.dataCallback = [](ma_device* device, void* output, const void* input, ma_uint32 frames) {
        dataCallback(device, output, input, frames);
    };
    config.pUserData = this;

    auto device = std::make_unique<Device>();
    if (dummyDriverAsked() || ma_device_init(nullptr, &config, &device->device) != MA_SUCCESS) {
        const ma_backend nullBackend = ma_backend_null;
        if (ma_context_init(&nullBackend, 1, nullptr, &device->nullContext) != MA_SUCCESS)
            return false;
        device->hasNullContext = true;
        if (ma_device_init(&device->nullContext, &config, &device->device) != MA_SUCCESS) {
            ma_context_uninit(&device->nullContext);
            return false;
        }
    }
    sampleRate_ = device->device.sampleRate;
    if (ma_device_start(&device->device) != MA_SUCCESS) {
        ma_device_uninit(&device->device);
        if (device->hasNullContext)
            ma_context_uninit(&device->nullContext);
        return false;
    }
    device_ = std::move(device);
    initialised_ = true;
    externalOutput_ = false;
    return true;
}

void AudioSystem::shutdown() {
    if (!initialised_)
        return;
    // The device first: once it is closed its thread no longer mixes, and the rest needs no lock.
    if (device_) {
        ma_device_uninit(&device_->device);
        if (device_->hasNullContext)
            ma_context_uninit(&device_->nullContext);
        device_.reset();
    }
    initialised_ = false;
    externalOutput_ = false;
    voices_.clear();
    reverb_.configure(ReverbParams{}, sampleRate_);
    reverbParams_ = ReverbParams{};
    listenerLocation_ = {};
    listenerRotation_ = {};
    hearingLocation_ = {};
    eyeLocation_ = {};
    clearMusic();
    soundCache_.clear();
    moduleCache_.clear();
}

void AudioSystem::restoreDefaults() {
    shutdown();
    clearMusic();
    soundCache_.clear();
    moduleCache_.clear();
    sampleRate_ = 44100;
    settings_ = AudioSettings{};
    volumes_ = Volumes{};
    nextVoiceId_ = 1;
    reverb_ = Reverb();
    reverbParams_ = ReverbParams{};
}

bool AudioSystem::reset(uint32_t rate) {
    // A rate of 0 would divide every step by zero.
    if (rate == 0)
        return false;
    shutdown();
    readSettings();
    soundCache_.clear();
    moduleCache_.clear();
    sampleRate_ = rate;
    initialised_ = true;
    externalOutput_ = true;
    return true;
}

void AudioSystem::dataCallback(void* device, void* output, const void*, uint32_t frames) {
    auto* system = static_cast<AudioSystem*>(static_cast<ma_device*>(device)->pUserData);
    std::lock_guard lock(system->mutex_);
    system->mix(static_cast<float*>(output), frames);
}

void AudioSystem::render(float* out, uint64_t frames) {
    std::lock_guard lock(mutex_);
    mix(out, frames);
}

void AudioSystem::setVolumes(float sound, float music, float speech) {
    const auto unit = [](float v) { return !(v >= 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v; }; // NaN as 0
    std::lock_guard lock(mutex_);
    volumes_ = {unit(sound), unit(music), unit(speech)};
}

Volumes AudioSystem::volumes() {
    std::lock_guard lock(mutex_);
    return volumes_;
}

ReverbParams AudioSystem::reverbParams() {
    std::lock_guard lock(mutex_);
    return reverbParams_;
}

} // namespace hv::audio
