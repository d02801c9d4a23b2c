/*
 * Checks the arithmetic behind ambient sounds with hand-computed numbers, without an audio device.
 * An AmbientLight describes the sound and its light effect, and ambientLevel turns it into a
 * volume, calling the optional random and paletteColour callbacks where the effect needs them.
 * StrobeState belongs to the caller and carries the strobe's on or off state from one call to the
 * next. The remaining cases cover the Doppler factor, the reverb values of a zone and the letter
 * that lip sync picks from a window of decoded samples.
 */
#include "audio/AmbientEffects.h"
#include "audio/LipSync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace hv::audio {
namespace {

// SoundVolume 255 at AmbientFactor 0.5 with full brightness: a level of 1 before the effect.
AmbientLight light(uint8_t type, double time = 0.0) {
    return {.soundVolume = 255, .ambientFactor = 0.5f, .type = type, .brightness = 255, .time = time};
}

// Without a light type the level is 2 × 0.7 × 255 / 255 = 1.4 and may pass 1. Type 1 scales the
// base level of 1 by brightness, 51 / 255 = 0.2.
TEST(AmbientEffects, LevelWithoutALightIsTwiceTheScaledVolume) {
    StrobeState strobe;
    AmbientLight plain{.soundVolume = 255, .ambientFactor = 0.7f};
    EXPECT_FLOAT_EQ(ambientLevel(plain, strobe), 1.4f) << "not clamped without a light effect";
    AmbientLight dim = light(1);
    dim.brightness = 51;
    EXPECT_FLOAT_EQ(ambientLevel(dim, strobe), 0.2f);
}

TEST(AmbientEffects, PulseStaysInRangeInLongLevels) {
    StrobeState strobe;
    // 35 × 65536 × 2000 is a whole number of turns: only the phase's quarter turn is left, sine 1.
    AmbientLight pulse = light(2, 2000.0);
    pulse.period = 1;
    pulse.phase = 64;
    // Phase counts in 256ths of a turn and a turn is 65536, so 64 × 256 = 16384.
    EXPECT_EQ(lightPhaseAngle(64, 2000.0, 1.0), 16384);
    EXPECT_NEAR(ambientLevel(pulse, strobe), 0.99f, 1e-6f);
    AmbientLight subtle = pulse;
    subtle.type = 7;
    EXPECT_NEAR(ambientLevel(subtle, strobe), 0.99f, 1e-6f);
    // Period 0: no division; a time that is not finite gives angle 0.
    EXPECT_EQ(lightPhaseAngle(0, 1.0 / (35 * 4), 0.0), 16384);
    EXPECT_EQ(lightPhaseAngle(0, std::numeric_limits<double>::infinity(), 1.0), 0);
    // The product is far beyond int32_t, so it has to be reduced to one turn while still a double;
    // converting first would be undefined.
    EXPECT_EQ(lightPhaseAngle(0, 1e30, 1.0), int32_t(std::fmod(35.0 * 65536.0 * 1e30, 65536.0)));
}

TEST(AmbientEffects, BlinkFlickerAndStrobe) {
    StrobeState strobe;
    // Blink: angle 256 × 1 + 35 × 65536 × t / (b + 1), silent when odd.
    AmbientLight blink = light(3);
    blink.phase = 1;
    // The angle is 256, which is even, so the light counts as lit.
    EXPECT_FLOAT_EQ(ambientLevel(blink, strobe), 1.0f);
    // This time adds 1.5 to the angle: 257.5 is cut to 257, which is odd and therefore silent.
    blink.time = 1.5 / (35 * 65536.0);
    EXPECT_FLOAT_EQ(ambientLevel(blink, strobe), 0.0f);

    AmbientLight flicker = light(4);
    EXPECT_FLOAT_EQ(ambientLevel(flicker, strobe), 1.0f) << "no random source: steady";
    flicker.objectIndexByte = 9;
    uint8_t seen = 0;
    // The callback records its seed, showing that objectIndexByte is what reaches the random
    // source.
    flicker.random = [&](uint8_t seed) {
        seen = seed;
        return 0.8f;
    };
    EXPECT_FLOAT_EQ(ambientLevel(flicker, strobe), 0.8f);
    EXPECT_EQ(seen, 9);
    // A draw of 0.8 was used as the level itself, but a low draw such as 0.4 silences the sound
    // instead of scaling it.
    flicker.random = [](uint8_t) { return 0.4f; };
    EXPECT_FLOAT_EQ(ambientLevel(flicker, strobe), 0.0f);

    AmbientLight strobeLight = light(5, 1.0);
    // The state flips when the time differs from that of the previous call, so several calls
    // within one tick agree. The flipped-on state is the silent one.
    EXPECT_FLOAT_EQ(ambientLevel(strobeLight, strobe), 0.0f) << "a new time flips it on";
    EXPECT_FLOAT_EQ(ambientLevel(strobeLight, strobe), 0.0f) << "the same time keeps it";
    strobeLight.time = 2.0;
    EXPECT_FLOAT_EQ(ambientLevel(strobeLight, strobe), 1.0f);
}

TEST(AmbientEffects, PaletteEffects) {
    // Type 9 at 300,000.5 s with period 1: 256 × (35 × 300000.5) is past 2^31; its index is 128.
    AmbientLight loop = light(9, 300000.5);
    loop.period = 1;
    // 35 × 300000.5 = 10500017.5 turns; the half turn left over is 0.5 × 256 = 128. Keeping the
    // product in a 32-bit integer would lose this.
    EXPECT_EQ(paletteLightIndex(loop), 128);
    loop.phase = 3;
    EXPECT_EQ(paletteLightIndex(loop), 128) << "whole phases make whole turns";
    // Type 8 by the share of LifeSpan gone; a class default of 0 gives entry 0.
    AmbientLight once = light(8);
    once.lifeSpan = 5.0f;
    once.defaultLifeSpan = 10.0f;
    // Half the life is gone: 255 × 0.5 = 127.5, cut to 127.
    EXPECT_EQ(paletteLightIndex(once), 127);
    // More life left than the default makes the share gone negative (-1), which is held to entry
    // 0.
    once.lifeSpan = 20.0f;
    EXPECT_EQ(paletteLightIndex(once), 0);
    once.defaultLifeSpan = 0.0f;
    EXPECT_EQ(paletteLightIndex(once), 0);

    StrobeState strobe;
    once.defaultLifeSpan = 10.0f;
    once.lifeSpan = 5.0f;
    uint8_t asked = 0;
    once.paletteColour = [&](uint8_t index) -> std::optional<std::array<uint8_t, 3>> {
        asked = index;
        return std::array<uint8_t, 3>{100, 50, 10};
    };
    // (2 × 100 + 3 × 50 + 10) / 1536 × 2.8, held to 1.
    EXPECT_NEAR(ambientLevel(once, strobe), 360.0f / 1536 * 2.8f, 1e-6f);
    EXPECT_EQ(asked, 127);
    once.paletteColour = [](uint8_t) { return std::optional<std::array<uint8_t, 3>>{}; };
    EXPECT_FLOAT_EQ(ambientLevel(once, strobe), 1.0f) << "no palette: unchanged";
}

// The factor is 1 plus the closing speed over the speed of sound: 1 + 3250 / 6500 = 1.5. At 13000
// it would be 3 and is held to 2. Only the part of the velocity along the line to the hearing
// location counts, and a speed of 0 must not produce a NaN.
TEST(AmbientEffects, DopplerFactors) {
    const Vector source{1000, 0, 0}, hearing{};
    struct Case {
        const char* what;
        Vector velocity;
        float speed;
        float factor;
    };
    const Case cases[] = {
        {"approaching at half the speed", {-3250, 0, 0}, 6500, 1.5f},
        {"approaching faster", {-13000, 0, 0}, 6500, 2.0f},
        {"leaving at half the speed", {3250, 0, 0}, 6500, 0.5f},
        {"across the line", {0, 5000, 0}, 6500, 1.0f},
        {"still with speed 0", {0, 0, 0}, 0, 1.0f},
        {"approaching with speed 0", {-1, 0, 0}, 0, 2.0f},
        {"negative speed inverts", {-3250, 0, 0}, -6500, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(dopplerFactor(source, hearing, c.velocity, c.speed), c.factor) << c.what;
    // With both points equal there is no direction to project the velocity on, so the pitch stays
    // unchanged.
    EXPECT_EQ(dopplerFactor(hearing, hearing, {-3250, 0, 0}, 6500), 1.0f) << "at the hearing location";
}

TEST(AmbientEffects, ZoneReverb) {
    EXPECT_EQ(zoneReverbParams({.masterGain = 255}), ReverbParams{}) << "not a reverb zone";
    const ReverbParams plain = zoneReverbParams({.reverbZone = true, .masterGain = 255});
    EXPECT_EQ(plain.wet, 1.0f);
    EXPECT_EQ(plain.cutoff, 0.0f);
    // Zero bytes do not give zero: delays and gains have a floor of 0.001.
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(plain.delay[k], 0.001f);
        EXPECT_EQ(plain.gain[k], 0.001f);
    }
    // Delay bytes count in 500ths of a second: 50 gives 0.1 and 1 gives 0.002, while 255 would
    // give 0.51 and is held to 0.34. Gains are bytes over 255 with a ceiling of 0.999, and the
    // cutoff is held to 44100.
    const ReverbParams full = zoneReverbParams(
        {.reverbZone = true, .masterGain = 51, .cutoffHz = 90000, .delay = {50, 255, 1, 0, 0, 0}, .gain = {255, 128}});
    EXPECT_FLOAT_EQ(full.wet, 0.2f);
    EXPECT_EQ(full.cutoff, 44100.0f);
    EXPECT_FLOAT_EQ(full.delay[0], 0.1f);
    EXPECT_FLOAT_EQ(full.delay[1], 0.34f);
    EXPECT_FLOAT_EQ(full.delay[2], 0.002f);
    EXPECT_FLOAT_EQ(full.gain[0], 0.999f);
    EXPECT_FLOAT_EQ(full.gain[1], 128.0f / 255);
}

// A mono tone of 8192 frames, longer than the 4410-frame windows read from its start but short of
// frame 9000, which one case uses as a window past the end.
DecodedSound tone(double frequency, double amplitude, bool cosine, uint32_t rate = 44100) {
    DecodedSound sound{.sampleRate = rate, .channels = 1};
    for (int i = 0; i < 8192; ++i) {
        const double a = 2.0 * std::numbers::pi * frequency * i / rate;
        sound.samples.push_back(float(amplitude * (cosine ? std::cos(a) : std::sin(a))));
    }
    return sound;
}

TEST(LipSync, LettersByTheStrongestFrequency) {
    // Sine and cosine differ by a quarter turn, so the letter must come from the strength of a
    // frequency and not from its phase.
    for (bool cosine : {false, true}) {
        EXPECT_EQ(lipSyncPhoneme(tone(500, 0.5, cosine), 0, 4410, 44100), 'O') << cosine;
        EXPECT_EQ(lipSyncPhoneme(tone(1000, 0.5, cosine), 0, 4410, 44100), 'A') << cosine;
        EXPECT_EQ(lipSyncPhoneme(tone(4000, 0.5, cosine), 0, 4410, 44100), 'T') << cosine;
        EXPECT_EQ(lipSyncPhoneme(tone(1700, 0.5, cosine), 0, 4410, 44100), 'F') << cosine;
        EXPECT_EQ(lipSyncPhoneme(tone(300, 0.5, cosine), 0, 4410, 44100), 'U') << cosine;
    }
    EXPECT_EQ(lipSyncPhoneme(tone(1000, 0.0, true), 0, 4410, 44100), 'X');
    EXPECT_EQ(lipSyncPhoneme(tone(1000, 0.5, true), 9000, 10000, 44100), 'X') << "past the data";
    EXPECT_EQ(lipSyncPhoneme(tone(1000, 0.5, true), 100, 100, 44100), 'X') << "an empty window";
    // A constant: bin 0, E.
    DecodedSound constant{.sampleRate = 44100, .channels = 2, .samples = std::vector<float>(4096, 0.5f)};
    // 4096 values on two channels are 2048 frames, so the window covers the sound exactly.
    EXPECT_EQ(lipSyncPhoneme(constant, 0, 2048, 44100), 'E');
}

} // namespace
} // namespace hv::audio
