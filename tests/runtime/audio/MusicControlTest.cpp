/*
 * Checks how the audio system starts, fades, switches and stops music. The tests share one
 * AudioSystem instance: they call playMusic() with a music object, a section and a transition
 * number, render frames by hand and read musicStatus(). Rendering is what moves time on, so a
 * faded switch happens during render(), while a request with transition 0 takes effect within
 * playMusic() itself. The pieces of music are steady levels that differ in sign or size, so the
 * output can tell which one sounds.
 */
#include "audio/AudioSystem.h"
#include "audio/ItModule.h"
#include "core/ConfigStore.h"
#include "core/IniFile.h"
#include "package/resources/UMusic.h"
#include "support/ItModuleWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv::audio {
namespace {

// Three orders of one-row patterns, each holding a looped constant sample of level on channel 0, so
// the music is a steady level from its first frames.
std::vector<uint8_t> steadyModule(int16_t level) {
    test::ItModuleContents contents;
    contents.samples = {{.flags = 1 | 2 | 0x10, .loopBegin = 0, .loopEnd = 64, .c5Speed = 44100,
                     .frames = std::vector<int16_t>(64, level)}};
    // All three orders share this pattern of 64 rows. At 5292 frames a row an order lasts 338,688
    // frames, longer than any test here plays, so a change of order can only come from a jump.
    contents.patterns = {{.rows = 64, .cells = {{.row = 0, .note = 60, .instrument = 1}}}};
    contents.orders = {0, 0, 0, 255};
    return test::writeItModule(contents);
}

class MusicControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audio.reset(44100));
        a.data = steadyModule(8000);
        // The opposite sign of a, so a single output sample shows which of the two is playing.
        b.data = steadyModule(-8000);
        c.data = steadyModule(4000);
    }
    void TearDown() override {
        // Comes before a, b and c are destroyed with the fixture, since the system refers to them
        // by pointer. The instance outlives the test, so changed volumes are put back as well.
        audio.shutdown();
        audio.setVolumes(1, 1, 1);
    }

    std::vector<float> render(uint64_t frames) {
        std::vector<float> out(2 * frames, 7.0f);
        audio.render(out.data(), frames);
        return out;
    }

    // Renders blocks of 441 frames until the music is the one given; the frames rendered by then, or 0.
    uint64_t framesUntil(const UMusic* music, uint64_t limit) {
        // The block length is the resolution of the answer, hence the tolerance of 441 in the
        // checks. A block is rendered before the first look, so 0 can only mean that the limit was
        // reached.
        for (uint64_t frames = 441; frames <= limit; frames += 441) {
            render(441);
            if (audio.musicStatus().music == music)
                return frames;
        }
        return 0;
    }

    // Renders blocks of 441 frames until no switch is pending; the frames rendered by then, or 0.
    uint64_t framesUntilSwitched() {
        // The limit lies above the longest wait used here, 224,028 frames.
        for (uint64_t frames = 441; frames <= 300000; frames += 441) {
            render(441);
            if (!audio.musicStatus().switchPending)
                return frames;
        }
        return 0;
    }

    AudioSystem& audio = AudioSystem::instance();
    UMusic a, b, c;
};

TEST_F(MusicControlTest, PlaysAtOnceAndReportsWhereItIs) {
    EXPECT_EQ(audio.musicStatus().music, nullptr);
    EXPECT_EQ(audio.musicStatus().order, -1);
    audio.playMusic(&a, 1, 0);
    const MusicStatus status = audio.musicStatus();
    EXPECT_EQ(status.music, &a);
    EXPECT_EQ(status.section, 1);
    EXPECT_EQ(status.order, 1);
    EXPECT_EQ(status.row, 0);
    EXPECT_EQ(status.fadeLevel, 1.0f);
    EXPECT_FALSE(status.switchPending);
    const auto out = render(2000);
    EXPECT_GT(out[2 * 1999], 0.0f);
    EXPECT_EQ(audio.musicStatus().row, 0) << "rows of 5292 frames";
    render(5292);
    EXPECT_EQ(audio.musicStatus().row, 1);
}

TEST_F(MusicControlTest, MusicVolumeSquaresItsSevenBitLevel) {
    audio.playMusic(&a, 0, 0);
    const auto full = render(3000);
    // Restarted so that both runs begin at the same frame of the music and can be compared sample
    // by sample.
    audio.shutdown();
    ASSERT_TRUE(audio.reset(44100));
    audio.setVolumes(1.0f, 0.5f, 1.0f);
    audio.playMusic(&a, 0, 0);
    const auto half = render(3000);
    // g = trunc(0.5 × 127) = 63.
    for (size_t i : {size_t(0), size_t(1), size_t(1000), size_t(5999)})
        EXPECT_FLOAT_EQ(half[i], full[i] * (3969.0f / 16129.0f)) << i;
    // Without this, two silent runs would pass.
    EXPECT_NE(full[5999], 0.0f);
}

TEST_F(MusicControlTest, FadeThenSwitchAfterTwiceTheLatency) {
    audio.playMusic(&a, 0, 0);
    render(441);
    // Transition 3 fades over one second. The switch waits until the level is 0.08 below zero, so
    // it comes after 1.08 × 44100 = 47,628 frames; until then the status names the old music.
    audio.playMusic(&b, 0, 3);
    EXPECT_EQ(audio.musicStatus().music, &a);
    EXPECT_TRUE(audio.musicStatus().switchPending);
    render(22050);
    EXPECT_NEAR(audio.musicStatus().fadeLevel, 0.5f, 0.01f);
    // Level 1 falls by 1 a second until below −0.002 × 1 × 40: about 47,628 frames.
    const uint64_t switched = 22050 + framesUntil(&b, 60000);
    EXPECT_GE(switched, 47628u - 441);
    EXPECT_LE(switched, 47628u + 441);
    const MusicStatus status = audio.musicStatus();
    EXPECT_EQ(status.fadeLevel, 1.0f);
    EXPECT_FALSE(status.switchPending);
    EXPECT_EQ(status.order, 0);
    EXPECT_LT(render(2000)[2 * 1999], 0.0f) << "the new music sounds";
}

TEST_F(MusicControlTest, FadedOutMusicIsSilentUntilTheSwitch) {
    audio.playMusic(&a, 0, 0);
    audio.playMusic(&b, 0, 4); // a third of a second
    // The level falls by 3 a second and reaches 0 here. The switch needs −0.002 × 3 × 40 = −0.24,
    // at 18,228 frames, so the next 441 lie in the silent gap between.
    render(14700);
    const auto tail = render(441);
    EXPECT_EQ(audio.musicStatus().music, &a);
    EXPECT_LT(audio.musicStatus().fadeLevel, 0.0f);
    for (float v : tail)
        EXPECT_EQ(v, 0.0f);
}

TEST_F(MusicControlTest, ARequestWithoutFadeEndsAFadeAtOnce) {
    audio.playMusic(&a, 0, 0);
    audio.playMusic(&b, 0, 5);
    render(4410);
    // The fade is a tenth of a second in, with b waiting. This request takes b's place, so b is
    // not heard at all.
    audio.playMusic(&c, 2, 0);
    const MusicStatus status = audio.musicStatus();
    EXPECT_EQ(status.music, &c);
    EXPECT_EQ(status.order, 2);
    EXPECT_EQ(status.fadeLevel, 1.0f);
    EXPECT_FALSE(status.switchPending);
}

TEST_F(MusicControlTest, TheSameMusicJumpsToItsSectionAfterTheFade) {
    audio.playMusic(&a, 0, 0);
    render(10000);
    audio.playMusic(&a, 2, 5);
    // Five seconds and the latency's margin: −0.002 × 0.2 × 40 = −0.016.
    const uint64_t switched = framesUntilSwitched();
    EXPECT_NEAR(double(switched), 1.016 / 0.2 * 44100, 441.0);
    const MusicStatus status = audio.musicStatus();
    EXPECT_EQ(status.music, &a);
    EXPECT_EQ(status.order, 2);
    EXPECT_EQ(status.row, 0);
    EXPECT_EQ(status.fadeLevel, 1.0f);
}

TEST_F(MusicControlTest, Section255SilencesAndNullStops) {
    audio.playMusic(&a, 0, 0);
    render(441);
    // 255 names no order: it silences the music but leaves it current, so a later request for a
    // real section can bring it back.
    audio.playMusic(&a, 255, 0);
    MusicStatus status = audio.musicStatus();
    EXPECT_EQ(status.music, &a);
    EXPECT_EQ(status.section, 255);
    EXPECT_EQ(status.order, -1);
    EXPECT_EQ(status.fadeLevel, 0.0f);
    for (float v : render(441))
        EXPECT_EQ(v, 0.0f);
    audio.playMusic(&a, 1, 0);
    EXPECT_EQ(audio.musicStatus().order, 1) << "the player was kept";
    audio.playMusic(nullptr, 0, 0);
    status = audio.musicStatus();
    EXPECT_EQ(status.music, nullptr);
    EXPECT_EQ(status.order, -1);
    for (float v : render(441))
        EXPECT_EQ(v, 0.0f);
}

TEST_F(MusicControlTest, UnplayableMusicBecomesCurrentWithoutSound) {
    UMusic broken;
    // The four bytes of the module signature and nothing more, so parsing fails.
    broken.data = {'I', 'M', 'P', 'M'};
    audio.playMusic(&broken, 0, 0);
    EXPECT_EQ(audio.musicStatus().music, &broken);
    EXPECT_EQ(audio.musicStatus().order, -1);
    EXPECT_EQ(audio.itModule(&broken), nullptr);
    EXPECT_NE(audio.itModule(&a), nullptr);
    EXPECT_EQ(audio.itModule(&a), audio.itModule(&a)) << "parsed once";

    IniFile& ini = ConfigStore::systemIni();
    // The setting is read when the system starts, hence the reset() that follows.
    ini.set("Nimbrel.NimbrelAudioSubsystem", "UseDigitalMusic", "False");
    ASSERT_TRUE(audio.reset(44100));
    audio.playMusic(&a, 0, 0);
    EXPECT_EQ(audio.musicStatus().music, &a);
    EXPECT_EQ(audio.musicStatus().order, -1);
    for (float v : render(441))
        EXPECT_EQ(v, 0.0f);
    // The system ini is shared between tests; left at False it would silence those that come
    // after.
    ini.set("Nimbrel.NimbrelAudioSubsystem", "UseDigitalMusic", "True");
}

TEST_F(MusicControlTest, ASettingGoneFromTheIniIsItsDefaultAtTheNextStart) {
    ConfigStore::systemIni().set("Nimbrel.NimbrelAudioSubsystem", "UseDigitalMusic", "False");
    ASSERT_TRUE(audio.reset(44100));
    audio.playMusic(&a, 0, 0);
    EXPECT_EQ(audio.musicStatus().order, -1) << "digital music off";

    // With the key gone, reset() has to return to the default, which is on, and not keep the False
    // it read before.
    ConfigStore::clear();
    ASSERT_TRUE(audio.reset(44100));
    audio.playMusic(&a, 0, 0);
    EXPECT_EQ(audio.musicStatus().music, &a);
    EXPECT_EQ(audio.musicStatus().order, 0) << "digital music on again without the key";
}

TEST_F(MusicControlTest, NothingWhileAudioIsOff) {
    // TearDown() shuts down again, so shutdown() has to accept a second call in a row.
    audio.shutdown();
    audio.playMusic(&a, 0, 0);
    EXPECT_EQ(audio.musicStatus().music, nullptr);
}

} // namespace
} // namespace hv::audio
