// The audio system's public operations from the main thread while the null device's thread mixes. Run in
// the sanitizer test build like any test, and by scripts/tsan-audio.sh under ThreadSanitizer, which reports
// any access the mutex does not order.
#include "audio/AudioSystem.h"
#include "package/resources/USound.h"
#include "runtime/audio/WaveBytes.h"
#include "world/WorldHooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace hv::audio {
namespace {

std::vector<int16_t> tone(size_t frames) {
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = int16_t(8000 * std::sin(double(i) * 0.06));
    return samples;
}

void waitMilliseconds(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(AudioThreads, InitThenShutdownTwice) {
    AudioSystem& audio = AudioSystem::instance();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(audio.init());
        waitMilliseconds(30);
        audio.shutdown();
        audio.shutdown();
        EXPECT_FALSE(audio.initialised());
    }
}

TEST(AudioThreads, VoicesChangeWhileTheNullDeviceMixes) {
    AudioSystem& audio = AudioSystem::instance();
    ASSERT_TRUE(audio.init());
    USound sound, actor;
    sound.data = wave(1, 1, 22050, pcm(tone(22050)), {chunk("smpl", smplBody(1, 0, 22049))});
    std::vector<uint32_t> ids;
    for (int i = 0; i < 8; ++i) {
        ids.push_back(audio.playSound(&sound, i % 2 ? &actor : nullptr, i % 2 ? i : 0, {100.0f * i, 0, 0},
                                      true, false, 1.0f, 4096, 1.0f + 0.1f * float(i)));
        ASSERT_NE(ids.back(), 0u) << i;
    }
    for (int frame = 0; frame < 20; ++frame) {
        audio.update({}, {0, frame * 1000, 0}, 0.016f, nullptr);
        if (frame % 4 == 0)
            audio.stopSound(ids[size_t(frame / 4)]);
        audio.setVolumes(0.5f + 0.02f * float(frame), 1.0f, 0.25f);
        worldHooks().stopActorSounds(&actor);
        EXPECT_LE(audio.activeVoices().size(), ids.size());
        audio.isPlaying(ids.back());
        waitMilliseconds(5);
    }
    EXPECT_TRUE(audio.isPlaying(ids.back()));
    // Shut down while voices still play and the device is mid-stream.
    audio.shutdown();
    EXPECT_FALSE(audio.isPlaying(ids.back()));
    EXPECT_TRUE(audio.activeVoices().empty());
}

} // namespace
} // namespace hv::audio
