#pragma once

#include "audio/ItModule.h"

#include <array>
#include <cstdint>
#include <memory>

// The 64-channel module player: one voice per pattern column, rows every speed ticks, ticks of
// 2.5 / tempo seconds, the effects the loader keeps, instrument envelopes and fade-out, and linear
// interpolated, looping or ping-pong samples with gain ramps. Its arithmetic is its own: positions in
// doubles, envelopes and gains in 32-bit integers.
namespace hv::audio {

struct ItChannel {
    const ItSample* sample = nullptr;
    const ItInstrument* instrument = nullptr; // null in sample mode
    uint8_t lastInstrument = 0;
    uint16_t note = 60;
    double position = 0.0;
    int8_t direction = 1;
    bool active = false;
    bool keyReleased = false;
    double frequency = 0.0;
    double targetFrequency = 0.0;
    double outputFrequency = 0.0;
    int32_t volume = 32767;
    int32_t pan = 16384; // 0..32767; bit 15: surround, the right side inverted
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    float rampLeft = 0.0f;
    float rampRight = 0.0f;
    uint8_t command = 0;
    uint8_t parameter = 0;
    uint8_t volumeColumn = itNoVolume;
    uint8_t portaSpeed = 0;
    uint8_t vibratoSpeed = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoPosition = 0;
    uint8_t vibratoWaveform = 0; // bit 2: keep the position on new notes
    int32_t vibratoOffset = 0; // 1/3072 octave
    uint8_t offsetMemory = 0;
    int32_t cutTick = -1;
    int32_t delayTick = -1;
    ItCell delayedCell;
    int32_t loopStartRow = 0;
    int32_t loopCount = 0;
    std::array<int32_t, 3> envelopePosition{}; // volume, pan, pitch
    int32_t fadeVolume = 32767;
    bool fading = false;
};

class ItPlayer {
public:
    // Plays the module from order 0 at outputRate frames per second.
    ItPlayer(std::shared_ptr<const ItModule> module, uint32_t outputRate);

    // Overwrites frames stereo frames of out with the next music.
    void render(float* out, uint64_t frames);
    // Plays on from the order index (a song section).
    void jumpToSection(int32_t order);

    int32_t order() const { return order_; }
    int32_t row() const { return row_; }
    int32_t speed() const { return speed_; }
    int32_t tempo() const { return tempo_; }
    const ItChannel& channel(int index) const { return channels_[size_t(index)]; }

    // One envelope step: the value at the channel's position k, which then moves on (loops, sustain).
    static int32_t envelopeValue(const ItEnvelope& envelope, ItChannel& channel, int k, int32_t fallback,
                                 int32_t scale);
    // Renders frames of one active channel into out; public for the sample-loop tests.
    void renderChannel(ItChannel& channel, float* out, uint64_t frames) const;

private:
    void resetSongDefaults();
    void seekValidOrder();
    void restart(int32_t order);
    void rewind(int32_t order);
    void tick();
    void tickEffect(ItChannel& channel);
    void processRow();
    void triggerNote(ItChannel& channel, const ItCell& cell);
    void rowEffect(ItChannel& channel);
    void advanceRow();
    void updateChannel(ItChannel& channel) const;
    const ItPattern* currentPattern() const;
    bool columnEnabled(size_t column) const { return module_->channelPan[column] < 128; }

    std::shared_ptr<const ItModule> module_;
    uint32_t outputRate_;
    std::array<ItChannel, itColumns> channels_{};
    int32_t order_ = 0;
    int32_t row_ = 0;
    int32_t tick_ = 0;
    int32_t speed_ = 6;
    int32_t tempo_ = 125;
    int32_t patternDelay_ = 0;
    bool patternDelaySet_ = false; // the first SEx of a row wins
    int32_t ticksThisRow_ = 6;
    int32_t breakRow_ = -1;
    int32_t jumpOrder_ = -1;
    int32_t loopRow_ = -1;
    double samplesToTick_ = 0.0;
};

// Playback rate of note (60 = C-5) for a sample whose C-5 plays at c5Speed Hz.
double itNoteFrequency(int note, double c5Speed);

} // namespace hv::audio
