/*
 * Checks how text from an ini file becomes audio settings: the channel count, plain numbers,
 * flags, and the section they are read from. readAudioSettings overwrites just the fields whose
 * keys it finds, so repeated reads into one AudioSettings build on each other.
 */
#include "audio/AudioSettings.h"

#include "core/IniFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hv::audio {
namespace {

TEST(AudioSettings, EffectsChannels) {
    struct Case {
        const char* text;
        int64_t channels;
    };
    // The number is cut to its low 32 bits before being held to 1..64: 4294967297 is 2^32 + 1 and
    // gives 1, not 64. Leading blanks and trailing text are ignored.
    for (const Case& c : {Case{"0", 1}, Case{"abc", 1}, Case{"100", 64}, Case{" -5", 1}, Case{"4294967297", 1},
                          Case{"4294967360", 64}, Case{"  +12x", 12}, Case{"99999999999999999999", 1}, Case{"", 1},
                          Case{"64", 64}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(effectsChannelsValue(c.text), c.channels);
    }
}

TEST(AudioSettings, NumbersAndFlags) {
    EXPECT_EQ(settingNumber("0.5x"), 0.5f);
    EXPECT_EQ(settingNumber(" -2.5e1,"), -25.0f);
    EXPECT_EQ(settingNumber("abc"), 0.0f);
    EXPECT_EQ(settingNumber(".25"), 0.25f);
    EXPECT_EQ(settingNumber("1e-999"), 0.0f);
    EXPECT_TRUE(std::isinf(settingNumber("1e999")));
    for (const char* yes : {"true", "True", "1"})
        EXPECT_TRUE(settingFlag(yes)) << yes;
    // Unlike numbers, flags are not trimmed, so a leading blank makes " true" false.
    for (const char* no : {"yes", "False", "", " true"})
        EXPECT_FALSE(settingFlag(no)) << no;
}

TEST(AudioSettings, SectionNamedByTheEngineOrTheDefault) {
    IniFile ini;
    ini.mergeContent("[nimbrel.nimbrelaudiosubsystem]\neffectschannels=8\nUseReverb=False\nLatency=25\n");
    AudioSettings settings;
    readAudioSettings(ini, settings);
    EXPECT_EQ(settings.effectsChannels, 8);
    EXPECT_FALSE(settings.useReverb);
    EXPECT_EQ(settings.latency, 25.0f);
    EXPECT_EQ(settings.ambientFactor, 0.7f); // absent: unchanged
    EXPECT_EQ(settings.dopplerSpeed, 6500.0f);

    // AudioDevice now names My.Audio as the section to read. It has no EffectsChannels, and the 8
    // from before remains.
    ini.mergeContent("[Engine.Engine]\nAudioDevice=My.Audio\n[My.Audio]\nAmbientFactor=0.25\nDopplerSpeed=100\n");
    readAudioSettings(ini, settings);
    EXPECT_EQ(settings.ambientFactor, 0.25f);
    EXPECT_EQ(settings.dopplerSpeed, 100.0f);
    EXPECT_EQ(settings.effectsChannels, 8);
}

} // namespace
} // namespace hv::audio
