/*
 * Switches, fades and mixes the module music. playMusic builds a player and parks it with its
 * music and section as pending; switchMusic makes the pending set current, either at once or from
 * mixMusic when a fade has run out. mutex_ guards this state in playMusic and musicStatus, while
 * switchMusic, mixMusic and clearMusic take no lock themselves, and playMusic already holds it
 * when it calls switchMusic.
 */
#include "audio/AudioSystem.h"

#include "audio/ItPlayer.h"
#include "package/ExportObjects.h"
#include "package/resources/UMusic.h"

#include <algorithm>
#include <utility>

namespace hv::audio {

namespace {

// Fade speeds in level per second of the transitions that fade; the others switch at once.
float transitionFadeSpeed(uint8_t transition) {
    switch (transition) {
    case 3:
        return 1.0f;
    case 4:
        return 3.0f;
    case 5:
        return 0.2f;
    default:
        return 0.0f;
    }
}

} // namespace

std::shared_ptr<const ItModule> AudioSystem::itModule(UMusic* music) {
    if (!music)
        return nullptr;
    // A module that failed to load is cached as null, so a later request returns at once without
    // parsing it again.
    if (const auto found = moduleCache_.find(music); found != moduleCache_.end())
        return found->second;
    auto module = std::make_shared<ItModule>();
    std::shared_ptr<const ItModule> loaded = module->load(music->data) ? std::move(module) : nullptr;
    moduleCache_[music] = loaded;
    return loaded;
}

void AudioSystem::playMusic(UMusic* music, uint8_t section, uint8_t transition) {
    if (!initialised_)
        return;
    const UMusic* current = nullptr;
    {
        std::lock_guard lock(mutex_);
        current = currentMusic_;
    }
    // Parsing and the player's construction stay outside the lock; the mixer waits only for the publish.
    std::unique_ptr<ItPlayer> newPlayer;
    // Music that is already current gets no new player: switchMusic keeps the playing one and only
    // jumps to the requested section.
    if (music && music != current && settings_.useDigitalMusic) {
        preloadObject(music);
        if (auto module = itModule(music))
            newPlayer = std::make_unique<ItPlayer>(std::move(module), sampleRate_);
    }
    const float fadeSpeed = transitionFadeSpeed(transition);
    std::unique_ptr<ItPlayer> replaced; // deleted after the lock is released
    std::lock_guard lock(mutex_);
    pendingMusic_ = music;
    pendingSection_ = section;
    replaced = std::exchange(pendingPlayer_, std::move(newPlayer));
    switchPending_ = true;
    // A fade needs a playing player, because mixMusic returns early without one and would never
    // finish the switch. fadeLevel_ is not reset here, so a request during a fade carries on from
    // the level reached.
    if (fadeSpeed != 0.0f && currentPlayer_ && musicPlaying_)
        fadeSpeed_ = fadeSpeed;
    else
        switchMusic();
}

void AudioSystem::switchMusic() {
    if (pendingMusic_ != currentMusic_)
        currentPlayer_ = std::move(pendingPlayer_);
    else
        pendingPlayer_.reset();
    currentMusic_ = pendingMusic_;
    currentSection_ = pendingSection_;
    switchPending_ = false;
    fadeLevel_ = 1.0f;
    fadeSpeed_ = 0.0f;
    // Section 255 silences the music but keeps the player, so the same music can resume later
    // without a new one.
    musicPlaying_ = currentSection_ != 255 && currentPlayer_;
    if (musicPlaying_)
        currentPlayer_->jumpToSection(currentSection_);
}

void AudioSystem::mixMusic(float* out, uint64_t frames) {
    if (!currentPlayer_ || !musicPlaying_)
        return;
    if (musicBuffer_.size() < 2 * frames)
        musicBuffer_.resize(2 * frames);
    currentPlayer_->render(musicBuffer_.data(), frames);
    const float musicVolume = volumes_.music;
    // Level lost per frame: speed 3 at 48000 Hz takes off 0.0000625, reaching zero after a third
    // of a second.
    const float step = fadeSpeed_ / float(sampleRate_);
    for (uint64_t i = 0; i < frames; ++i) {
        // The level may run below zero, where it times the wait before the switch; only the gain
        // clamps it. With speed 3 and a latency of 50 the switch comes below -0.3, a tenth of a
        // second after silence.
        if (switchPending_)
            fadeLevel_ -= step;
        // The gain follows the square of the 7-bit level, as a volume byte would.
        const int32_t g = int32_t(std::max(fadeLevel_, 0.0f) * musicVolume * 127.0f);
        // Full level at volume 0.5 gives g = 63 and a gain of 3969 / 16129, about 0.25.
        const float gain = float(g * g) / 16129.0f;
        out[2 * i] += musicBuffer_[2 * i] * gain;
        out[2 * i + 1] += musicBuffer_[2 * i + 1] * gain;
    }
    // The switch waits twice the device latency after silence, so the faded tail has left the device.
    if (switchPending_ && -0.002f * fadeSpeed_ * settings_.latency > fadeLevel_)
        switchMusic();
}

MusicStatus AudioSystem::musicStatus() {
    std::lock_guard lock(mutex_);
    MusicStatus status{currentMusic_, currentSection_, -1, -1, 0.0f, switchPending_};
    if (currentPlayer_ && musicPlaying_) {
        status.order = currentPlayer_->order();
        status.row = currentPlayer_->row();
        status.fadeLevel = fadeLevel_;
    }
    return status;
}

void AudioSystem::clearMusic() {
    currentPlayer_.reset();
    pendingPlayer_.reset();
    currentMusic_ = pendingMusic_ = nullptr;
    currentSection_ = pendingSection_ = -1;
    musicPlaying_ = false;
    fadeLevel_ = 1.0f;
    fadeSpeed_ = 0.0f;
    switchPending_ = false;
}

} // namespace hv::audio
