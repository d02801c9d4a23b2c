/*
 * Drives the shared AudioSystem without a sound card: reset starts it at a given rate and render
 * pulls the mixed stereo frames that a device would otherwise ask for. A case builds a wave in
 * memory, plays it, calls update so that the voice becomes audible, then compares rendered samples
 * or the list of active voices with values worked out by hand. The system is a singleton, so its
 * voices, volumes and settings outlive a case unless they are put back. The last case opens a real
 * device through init instead.
 */
#include "audio/AudioSystem.h"
#include "core/ConfigStore.h"
#include "core/IniFile.h"
#include "package/resources/USound.h"
#include "runtime/audio/WaveBytes.h"
#include "world/WorldHooks.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace hv::audio {
namespace {

// External output at 44100 Hz, mixed by render; everything put back after each case.
class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio.reset(44100)); }
    void TearDown() override {
        audio.shutdown();
        // Volumes survive shutdown and reset, so a case that changed them would otherwise alter
        // the levels expected by the next one.
        audio.setVolumes(1, 1, 1);
    }

    // Gives the sound a 16-bit mono wave; extra holds further chunks, such as the loop points of a
    // "smpl" chunk.
    static void setSound(USound& sound, const std::vector<int16_t>& samples, uint32_t rate = 44100,
                         const std::vector<Bytes>& extra = {}) {
        sound.data = wave(1, 1, rate, pcm(samples), extra);
        // The new generation tells the audio system that its decoded copy is out of date;
        // replacing data alone would not be a reliable signal.
        ++sound.dataGeneration;
    }

    // Returns the voice's id, or 0 when nothing was started. The looping flag is passed as false,
    // so a loop heard in these cases comes from the file.
    uint32_t play(USound& sound, float volume = 1.0f, UObject* actor = nullptr, int32_t slot = 0, bool noOverride = false,
                  float pitch = 1.0f) {
        return audio.playSound(&sound, actor, slot, {}, false, noOverride, volume, 4096, pitch);
    }

    std::vector<float> render(uint64_t frames) {
        // Filled with 7, a value the mix does not produce here, so samples that render fails to
        // write show up in comparisons.
        std::vector<float> out(2 * frames, 7.0f);
        audio.render(out.data(), frames);
        return out;
    }

    AudioSystem& audio = AudioSystem::instance();
};

// Left and right of a centred full-volume voice (gains 22450 and 22449) playing a sample x.
float centredLeft(int32_t x) { return float(22450.0 / 1073741824.0 * x * 32767 / 32768); }
// 1073741824 is 2^30, 15 bits for the gain and 15 for the sample, and 32767 / 32768 is the full
// voice volume. A left sample of 16384 comes out as about 0.3426.
float centredRight(int32_t x) { return float(22449.0 / 1073741824.0 * x * 32767 / 32768); }

TEST_F(AudioSystemTest, ResetRefusesRateZero) {
    audio.shutdown();
    EXPECT_FALSE(audio.reset(0));
    EXPECT_FALSE(audio.initialised());
    // The refused call leaves the earlier rate in place.
    EXPECT_EQ(audio.sampleRate(), 44100u);
    EXPECT_TRUE(audio.reset(22050));
    EXPECT_EQ(audio.sampleRate(), 22050u);
}

TEST_F(AudioSystemTest, ConstantSampleMixesScaledByGain) {
    USound sound;
    setSound(sound, std::vector<int16_t>(100, 16384));
    ASSERT_NE(play(sound), 0u);
    // playSound only registers the voice; its gains are worked out in update, so rendering before
    // that yields silence.
    EXPECT_EQ(render(4), std::vector<float>(8, 0.0f)); // silent until the update
    audio.update({}, {}, 0.016f, nullptr);
    const std::vector<float> out = render(4);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], centredLeft(16384)) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], centredRight(16384)) << i;
    }
    const auto voices = audio.activeVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].pan, 16383);
    EXPECT_EQ(voices[0].volume15, 32767);
    // Channels are handed out from the highest down, and 15 is the first of 16.
    EXPECT_EQ(voices[0].channel, 15);
    EXPECT_DOUBLE_EQ(voices[0].rate, 1.0);
}

TEST_F(AudioSystemTest, VoiceStoppedBeforeTheUpdateIsNeverHeard) {
    USound sound;
    setSound(sound, std::vector<int16_t>(100, 16384));
    const uint32_t id = play(sound);
    ASSERT_TRUE(audio.isPlaying(id));
    // The stop comes between play and update, so the voice has to vanish without update starting
    // it after all.
    audio.stopSound(id);
    EXPECT_FALSE(audio.isPlaying(id));
    audio.update({}, {}, 0.016f, nullptr);
    EXPECT_EQ(render(4), std::vector<float>(8, 0.0f));
    EXPECT_TRUE(audio.activeVoices().empty());
}

TEST_F(AudioSystemTest, FileLoopLoopsWithoutTheVoiceFlag) {
    std::vector<int16_t> ramp(1000);
    // Each sample is its index plus one, so a rendered value tells the position that was read: 501
    // means position 500.
    std::iota(ramp.begin(), ramp.end(), int16_t(1));
    USound sound;
    // The loop runs from 100 to 599 inclusive, 500 frames long. Position 1000 becomes (1000 - 100)
    // mod 500 + 100 = 500.
    setSound(sound, ramp, 44100, {chunk("smpl", smplBody(1, 100, 599))});
    // Pitch 1000: a thousand frames per output frame, so frame 1 reads position 1000, wrapped to 500.
    ASSERT_NE(play(sound, 1.0f, nullptr, 0, false, 1000.0f), 0u);
    audio.update({}, {}, 0.0f, nullptr);
    const std::vector<float> out = render(3);
    EXPECT_FLOAT_EQ(out[0], centredLeft(1));
    EXPECT_FLOAT_EQ(out[2], centredLeft(501));
    EXPECT_FLOAT_EQ(out[4], centredLeft(501)); // 1500: (1400 mod 500) + 100
    // Unlooped, the 1000 frames would be used up after one output frame and the voice removed.
    EXPECT_EQ(audio.activeVoices().size(), 1u);
}

TEST_F(AudioSystemTest, SoundEndsAndIsRemoved) {
    USound sound;
    setSound(sound, {100, 200, 300});
    const uint32_t id = play(sound);
    audio.update({}, {}, 0.0f, nullptr);
    const std::vector<float> out = render(5);
    // Output is interleaved, so index 4 is the left side of frame 2, the last sample, and index 6
    // is the first frame after the end.
    EXPECT_FLOAT_EQ(out[4], centredLeft(300));
    EXPECT_EQ(out[6], 0.0f);
    // Rendering past the end removes the voice by itself; no further update is needed.
    EXPECT_FALSE(audio.isPlaying(id));
    EXPECT_TRUE(audio.activeVoices().empty());
}

TEST_F(AudioSystemTest, LowestStepBitIsDropped) {
    std::vector<int16_t> ramp(200);
    std::iota(ramp.begin(), ramp.end(), int16_t(-100));
    USound exact, slightlyFast;
    setSound(exact, ramp, 44100);
    // 44101 / 44100 × 65536 is 65537.49, cut to 65537 or 0x10001.
    setSound(slightlyFast, ramp, 44101); // step 0x10001 at 44100
    play(exact);
    audio.update({}, {}, 0.0f, nullptr);
    ASSERT_DOUBLE_EQ(audio.activeVoices()[0].rate, 1.0);
    const std::vector<float> expected = render(150);
    // Restarting removes the first voice, so the second render holds the other sound alone.
    audio.shutdown();
    audio.reset(44100);
    play(slightlyFast);
    audio.update({}, {}, 0.0f, nullptr);
    // The voice still reports the full step; the bit is dropped in mixing, where 0x10001 acts as
    // 0x10000 and yields the same samples as the exact rate.
    ASSERT_DOUBLE_EQ(audio.activeVoices()[0].rate, double(0x10001) / 65536);
    EXPECT_EQ(render(150), expected);
}

TEST_F(AudioSystemTest, ChannelsGoToTheWeakestOccupant) {
    USound sound;
    // Long enough that no voice ends by itself while the channels are being fought over.
    setSound(sound, std::vector<int16_t>(100000, 1));
    std::vector<uint32_t> ids;
    for (int i = 0; i < 16; ++i)
        ids.push_back(play(sound, 0.5f));
    EXPECT_EQ(audio.activeVoices().size(), 16u);
    EXPECT_EQ(audio.activeVoices()[0].channel, 15);
    EXPECT_EQ(audio.activeVoices()[15].channel, 0);
    // All 16 channels hold voices of 0.5, so a weaker sound is refused with id 0.
    EXPECT_EQ(play(sound, 0.4f), 0u);
    // An equal sound does get in. Among equally weak occupants the highest channel gives way,
    // which here is the oldest voice.
    const uint32_t strong = play(sound, 0.5f);
    ASSERT_NE(strong, 0u);
    EXPECT_FALSE(audio.isPlaying(ids[0])); // the occupant of channel 15
    EXPECT_EQ(audio.activeVoices().back().channel, 15);
    EXPECT_EQ(audio.activeVoices().size(), 16u);
}

TEST_F(AudioSystemTest, ActorSlotReplacesItsOwnSound) {
    USound sound, actor, other;
    setSound(sound, std::vector<int16_t>(100000, 1));
    const uint32_t first = play(sound, 1.0f, &actor, 3);
    // The same actor and slot replace the earlier sound even though the new one is much weaker,
    // and the channel is reused.
    const uint32_t second = play(sound, 0.1f, &actor, 3);
    ASSERT_NE(second, 0u);
    EXPECT_FALSE(audio.isPlaying(first));
    ASSERT_EQ(audio.activeVoices().size(), 1u);
    EXPECT_EQ(audio.activeVoices()[0].channel, 15);
    // With noOverride set, a match of actor and slot refuses the new sound and leaves the old one
    // playing.
    EXPECT_EQ(play(sound, 1.0f, &actor, 3, true), 0u);
    EXPECT_TRUE(audio.isPlaying(second));

    struct Case {
        const char* name;
        UObject* actor;
        int32_t slot;
    };
    // Each case differs from the playing voice in actor or slot, so noOverride finds no match and
    // the sound takes a channel of its own.
    for (const Case& c : {Case{"slot 0", &actor, 0}, Case{"no actor", nullptr, 3}, Case{"another slot", &actor, 4},
                          Case{"another actor", &other, 3}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(play(sound, 1.0f, c.actor, c.slot, true), 0u);
        EXPECT_TRUE(audio.isPlaying(second));
    }
}

TEST_F(AudioSystemTest, StopActorSoundsDetachesAndStopsOnlyAmbient) {
    USound sound, actor;
    setSound(sound, std::vector<int16_t>(1000, 1));
    const uint32_t id = play(sound, 1.0f, &actor, 3);
    // A one-shot sound plays on to its end, but its voice drops the actor pointer so that it
    // cannot refer to an actor that is gone.
    audio.stopActorSounds(&actor);
    EXPECT_TRUE(audio.isPlaying(id));
    ASSERT_EQ(audio.activeVoices().size(), 1u);
    EXPECT_EQ(audio.activeVoices()[0].actor, nullptr);
}

TEST_F(AudioSystemTest, TheWorldsSlotReachesStopActorSounds) {
    USound sound, actor, other;
    setSound(sound, std::vector<int16_t>(1000, 1));
    play(sound, 1.0f, &actor, 3);
    play(sound, 1.0f, &other, 3);
    // The world calls audio through this hook; the call must reach the running system and touch
    // the given actor's voice alone.
    worldHooks().stopActorSounds(&actor);
    const auto voices = audio.activeVoices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].actor, nullptr);
    EXPECT_EQ(voices[1].actor, &other);
}

TEST_F(AudioSystemTest, VolumesAreHeldToUnitRange) {
    audio.setVolumes(-1.0f, 2.0f, 0.5f);
    const Volumes v = audio.volumes();
    EXPECT_EQ(v.sound, 0.0f);
    EXPECT_EQ(v.music, 1.0f);
    EXPECT_EQ(v.speech, 0.5f);
}

TEST_F(AudioSystemTest, ReplacedBytesDecodeAgainWhilePlayingVoicesKeepTheOld) {
    USound sound;
    setSound(sound, std::vector<int16_t>(10, 1000));
    EXPECT_FLOAT_EQ(audio.soundDuration(&sound), 10.0f / 44100);
    const auto first = audio.decodedSound(&sound);
    // Comparing the pointers shows that the decoded data is shared and not rebuilt on a second
    // request.
    EXPECT_EQ(audio.decodedSound(&sound), first); // decoded once
    const uint32_t id = play(sound);
    audio.update({}, {}, 0.0f, nullptr);
    // Five of the ten old frames are consumed here, leaving five for the render after the
    // replacement.
    render(5);
    setSound(sound, std::vector<int16_t>(441, 2000)); // as an import replaces them
    EXPECT_FLOAT_EQ(audio.soundDuration(&sound), 0.01f);
    // Asking for the duration also stores it in the sound: 441 / 44100 = 0.01 s.
    EXPECT_FLOAT_EQ(sound.duration, 0.01f);
    const std::vector<float> out = render(6);
    // Frame 4 of this render is the tenth and last old frame. The playing voice keeps its own hold
    // on the old decoded data, so replacing the bytes does not cut it off or switch it over.
    EXPECT_FLOAT_EQ(out[8], centredLeft(1000)); // the old bytes' last frame
    EXPECT_EQ(out[10], 0.0f);
    EXPECT_FALSE(audio.isPlaying(id));
}

// Bad bytes, a null sound and a stopped system all answer with id 0, and a sound that cannot be
// decoded has duration 0.
TEST_F(AudioSystemTest, UndecodableSoundPlaysNothing) {
    USound sound;
    sound.data = {1, 2, 3};
    EXPECT_EQ(play(sound), 0u);
    EXPECT_EQ(audio.soundDuration(&sound), 0.0f);
    EXPECT_EQ(audio.playSound(nullptr, nullptr, 0, {}, false, false, 1, 4096, 1), 0u);
    audio.shutdown();
    setSound(sound, {1, 2});
    EXPECT_EQ(play(sound), 0u); // not running
}

TEST_F(AudioSystemTest, ResetReadsTheChannelCount) {
    IniFile& ini = ConfigStore::systemIni();
    // The ini store is shared by the whole process, so the old value is kept and written back at
    // the end, followed by a reset that reads it again.
    const std::string previous = ini.get("Nimbrel.NimbrelAudioSubsystem", "EffectsChannels").value_or("16");
    ini.set("Nimbrel.NimbrelAudioSubsystem", "EffectsChannels", "2");
    audio.setVolumes(0.25f, 0.5f, 0.75f);
    ASSERT_TRUE(audio.reset(44100));
    EXPECT_EQ(audio.settings().effectsChannels, 2);
    EXPECT_EQ(audio.volumes().sound, 0.25f); // volumes carry on
    USound sound;
    setSound(sound, std::vector<int16_t>(100, 1));
    EXPECT_NE(play(sound), 0u);
    EXPECT_NE(play(sound), 0u);
    // Both channels are taken by louder voices, so a silent sound finds no weaker occupant to
    // replace.
    EXPECT_EQ(play(sound, 0.0f), 0u);
    ini.set("Nimbrel.NimbrelAudioSubsystem", "EffectsChannels", previous);
    audio.reset(44100);
}

TEST_F(AudioSystemTest, NullDeviceOpensUnderTheDummyDriver) {
    // SetUp has already started the system with external output, and it must be stopped before
    // init can open a device.
    audio.shutdown();
    ASSERT_TRUE(audio.init());
    // A second init while running succeeds.
    EXPECT_TRUE(audio.init());
    USound sound;
    setSound(sound, std::vector<int16_t>(100000, 1));
    const uint32_t id = play(sound);
    EXPECT_NE(id, 0u);
    audio.update({}, {}, 0.0f, nullptr);
    audio.shutdown();
    // Shutting down twice is allowed, which TearDown also relies on.
    audio.shutdown();
    EXPECT_FALSE(audio.isPlaying(id));
    EXPECT_TRUE(audio.init());
    EXPECT_GT(play(sound), id); // ids are never reused
}

} // namespace
} // namespace hv::audio
