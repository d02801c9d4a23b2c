// The world stops a destroyed actor's sounds through the hook audio installs.
#include "audio/AudioSystem.h"
#include "package/resources/USound.h"
#include "runtime/audio/WaveBytes.h"
#include "world/WorldHooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv::audio {
namespace {

TEST(AudioWorldHook, TheWorldsStopDetachesTheActorsVoices) {
    AudioSystem& audio = AudioSystem::instance();
    ASSERT_TRUE(audio.reset(44100));
    USound sound;
    UObject actor;
    sound.data = wave(1, 1, 44100, pcm(std::vector<int16_t>(1000, 1)), {});
    ++sound.dataGeneration;
    ASSERT_NE(audio.playSound(&sound, &actor, 3, {}, false, false, 1.0f, 4096, 1.0f), 0u);

    ASSERT_NE(worldHooks().stopActorSounds, nullptr);
    worldHooks().stopActorSounds(&actor);
    // Taken before the shutdown, which runs ahead of the assertions because a failed ASSERT
    // returns at once and would leave the singleton running for later tests.
    const std::vector<VoiceSnapshot> voices = audio.activeVoices();
    audio.shutdown();
    // The sound plays on as one voice after the stop; what it loses is its pointer to the actor.
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].actor, nullptr);
}

} // namespace
} // namespace hv::audio
