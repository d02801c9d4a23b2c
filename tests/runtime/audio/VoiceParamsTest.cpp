/*
 * Checks the integer arithmetic that turns a sound's position, volumes and rates into mixer
 * values. Angles count 0x10000 to a turn, pans run from 0 to 32767 with 16383 in the centre,
 * volumes end at 32767 and resample steps are 16.16 fixed point. Most expected values are exact,
 * so a change from truncation to rounding shows up as a difference of one.
 */
#include "audio/VoiceParams.h"

#include <gtest/gtest.h>

#include <limits>

namespace hv::audio {
namespace {

// A turn is 0x10000 units; without the low two bits 0x4000 = 16384 distinct steps are left, and
// 0x4000 is a quarter turn.
TEST(VoiceParams, SineTakesSixteenThousandStepsPerTurn) {
    EXPECT_FLOAT_EQ(audioSine(0x4000), 1.0f);
    EXPECT_FLOAT_EQ(audioSine(0x4003), 1.0f); // the low two bits are dropped
    EXPECT_FLOAT_EQ(audioCosine(0), 1.0f);
    EXPECT_NEAR(audioCosine(0x8000), -1.0f, 1e-6f);
    EXPECT_NEAR(audioSine(-0x4000), -1.0f, 1e-6f);
    EXPECT_NEAR(audioCosine(0x7FFFFFFF), audioSine(-0x7FFFC001), 1e-6f); // a + 0x4000 wraps
}

// Entry i is the integer part of √(i × 32767), so the two ends map to themselves.
TEST(VoiceParams, PanTableIsTheIntegerRoot) {
    const auto& table = panTable();
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 181); // 181² = 32761 ≤ 32767 < 182²
    EXPECT_EQ(table[16383], 23169);
    EXPECT_EQ(table[16384], 23170);
    EXPECT_EQ(table[32767], 32767);
}

TEST(VoiceParams, PanFromTheListener) {
    const Vector origin{};
    const Rotator ahead{};
    struct Case {
        const char* name;
        Vector source;
        int32_t pan;
    };
    // A right angle is worth π/2 × 28671.125 / π = 14335.56, and truncation comes after the sum:
    // 16383 + 14335.56 gives 30718, 16383 − 14335.56 gives 2047.
    for (const Case& c : {Case{"ahead", {1000, 0, 0}, 16383}, Case{"90 degrees right", {0, 1000, 0}, 30718},
                          Case{"90 degrees left", {0, -1000, 0}, 2047}, Case{"above", {0, 0, 1000}, 16383}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listenerPan(origin, ahead, c.source, 4096).pan, c.pan);
    }
    // Front and back are mirrored: a source behind the listener pans like the one as far ahead on
    // the same side.
    EXPECT_EQ(listenerPan(origin, ahead, {-700, 700, 0}, 4096).pan, listenerPan(origin, ahead, {700, 700, 0}, 4096).pan);
    // Yawed a quarter turn the listener faces +y, with +x on its left.
    EXPECT_EQ(listenerPan(origin, Rotator{0, 0x4000, 0}, {1000, 0, 0}, 4096).pan, 2047);
    EXPECT_EQ(listenerPan(origin, Rotator{0, 0x4000, 0}, {-1000, 0, 0}, 4096).pan, 30718);
}

TEST(VoiceParams, NearFieldDrawsThePanIn) {
    // 100 units right, radius 4000: within the near field of 400 the angle is π/2 × 100 / 400.
    const PanAttenuation near = listenerPan({}, {}, {0, 100, 0}, 4000);
    EXPECT_EQ(near.pan, 16383 + 3583); // trunc(π/8 × 28671.125 / π) = 3583
    // Attenuation falls linearly with distance, 1 − 100 / 4000 here, and stays at 0 beyond the
    // radius.
    EXPECT_FLOAT_EQ(near.attenuation, 0.975f);
    EXPECT_FLOAT_EQ(listenerPan({}, {}, {3000, 0, 0}, 4000).attenuation, 0.25f);
    EXPECT_EQ(listenerPan({}, {}, {9000, 0, 0}, 4000).attenuation, 0.0f);
}

TEST(VoiceParams, Volume15BalancesSoundAndSpeech) {
    EXPECT_EQ(volumeByte(0.5f), 128);
    EXPECT_EQ(volumeByte(std::numeric_limits<float>::quiet_NaN()), 0);
    struct Case {
        const char* name;
        uint8_t sound, speech;
        bool talk;
        int32_t expected;
    };
    // Each result follows the byte of the voice's own kind, speech for talk and sound for the
    // others: 128 / 255 × 32767 truncates to 16447.
    for (const Case& c : {Case{"talk, speech below", 255, 128, true, 16447}, Case{"other, speech below", 255, 128, false, 32767},
                          Case{"talk, sound below", 128, 255, true, 32767}, Case{"other, sound below", 128, 255, false, 16447},
                          Case{"equal bytes", 128, 128, false, 16447}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(volume15(c.sound, c.speech, c.talk, 1.0f, 0.0f, 1.0f), c.expected);
    }
    // Zero volume still gives 128, which is 32767 / 255 truncated, and so does a NaN factor below;
    // too large a factor stops at 32767.
    EXPECT_EQ(volume15(255, 255, false, 0.0f, 0.0f, 1.0f), 128);
    EXPECT_EQ(volume15(255, 255, false, 1.0f, 0.5f, 1.0f), 10813); // occlusion 0.5: × 0.33
    EXPECT_EQ(volume15(255, 255, false, 1.0f, 0.0f, 5.0f), 32767);
    EXPECT_EQ(volume15(255, 255, false, 1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()), 128);
    EXPECT_EQ(volume15(255, 255, false, 1.0f, 0.0f, std::numeric_limits<float>::infinity()), 32767);
}

TEST(VoiceParams, CentredGainsAtFullVolume) {
    const VoiceGains g = voiceGains(255, 255, 32767, 16383);
    // Left leads right by one, as the pan table does: 32767 − 16383 = 16384 reads 23170, and 16383
    // reads 23169.
    EXPECT_EQ(g.gainLeft, 22450);
    EXPECT_EQ(g.gainRight, 22449);
    EXPECT_EQ(g.sendLeft, 22274);
    EXPECT_EQ(g.sendRight, 22273);
    const VoiceGains silent = voiceGains(0, 0, 32767, 16383);
    EXPECT_EQ(silent.gainLeft, 0);
    EXPECT_EQ(silent.gainRight, 0);
}

TEST(VoiceParams, ResampleStep) {
    // The step is source rate × pitch factors / output rate, with 0x10000 for one source frame per
    // output frame.
    EXPECT_EQ(resampleStep(22050, 2.0f, 1.0f, 44100), 0x10000u);
    EXPECT_EQ(resampleStep(44100, 1.0f, 1.0f, 44100), 0x10000u);
    // 72000 × 65536 exceeds 32 bits; wrapped, it leaves 423624704, and that over 96000 is the
    // 4412. The right ratio, 0.75, is 0xC000.
    EXPECT_EQ(resampleStep(72000, 1.0f, 1.0f, 96000), 0xC000u); // 4412 when the remainder wraps 32 bits
    EXPECT_EQ(resampleStep(22050, 1.0f, 1.5f, 22050), 0x18000u);
    // NaN, a negative factor and an output rate of 0 all give a step of 0.
    EXPECT_EQ(resampleStep(22050, std::numeric_limits<float>::quiet_NaN(), 1.0f, 44100), 0u);
    EXPECT_EQ(resampleStep(22050, -1.0f, 1.0f, 44100), 0u);
    EXPECT_EQ(resampleStep(22050, 1.0f, 1.0f, 0), 0u);
}

} // namespace
} // namespace hv::audio
