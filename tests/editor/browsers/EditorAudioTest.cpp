// The editor's audio: the home camera is the listener each frame once audio is open, and the editor closes
// audio when it goes.
#include "../HiddenWindow.h"

#include "../../runtime/audio/WaveBytes.h"
#include "audio/AudioSystem.h"
#include "editor/program/Editor.h"
#include "package/resources/USound.h"

#include <gtest/gtest.h>

namespace hv::editor::test {
namespace {

using EditorAudioFrames = HiddenWindow;

TEST_F(EditorAudioFrames, CameraIsTheListenerOnceAudioIsOpen) {
    audio::AudioSystem& system = audio::AudioSystem::instance();
    USound sound;
    sound.data = audio::wave(1, 1, 22050, audio::pcm(std::vector<int16_t>(100000, 1)));
    {
        Editor editor(program.window, options, "halvan");
        int updates = 0;
        const auto realUpdate = editor.audio().update;
        editor.audio().update = [&](const Vector& location, const Rotator& rotation, float frameTime) {
            ++updates;
            realUpdate(location, rotation, frameTime);
        };
        editor.options().frames = 1;
        editor.run();
        EXPECT_EQ(updates, 0); // not opened: nothing to hear

        ASSERT_TRUE(editor.ensureAudio());
        // Behind the listener at the origin it pans to the centre; a quarter turn puts it on the right.
        const uint32_t id = system.playSound(&sound, nullptr, 0, Vector{-1000, 0, 0}, true, false, 1, 4096, 1);
        ASSERT_NE(id, 0u);
        ASSERT_EQ(system.activeVoices().at(0).pan, 16383);
        editor.viewports().camera().location = {};
        editor.viewports().camera().rotation = {0, 0x4000, 0};
        editor.options().frames = 1;
        editor.setRunning(true);
        editor.run();
        EXPECT_EQ(updates, 1);
        ASSERT_TRUE(system.isPlaying(id));
        EXPECT_EQ(system.activeVoices().at(0).pan, 30718);
    }
    EXPECT_FALSE(system.initialised());
}

} // namespace
} // namespace hv::editor::test
