// A sound previewed in the running editor is heard once the frame's listener update has placed it.
#include "../ProgramRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace hv::editor {
namespace {

using ::testing::HasSubstr;

// Two runs share the temporary directory: the first imports the tone and saves its package, and
// the second starts afresh and plays it from the saved file.
TEST(SoundPreviewProgram, APlayedSoundIsHeardFromTheNextFrameUntilStopped) {
    hv::test::TempDir dir;
    // Five seconds of a 440 Hz tone, so the voice outlasts the run.
    ASSERT_EQ(
        std::system(("cd '" + dir.path().string() +
                     "' && python3 -c \"import math, struct, wave\n"
                     "w = wave.open('tone.wav', 'wb'); w.setnchannels(1); w.setsampwidth(2)\n"
                     "w.setframerate(22050)\n"
                     "w.writeframes(b''.join(struct.pack('<h', int(8000 * math.sin(i * 440 * 2 * math.pi "
                     "/ 22050))) for i in range(5 * 22050))); w.close()\"")
                        .c_str()),
        0);
    const ProgramOutcome saved =
        runProgram(dir, onGameDataTree,
                   "--new T --at '0:exec audioimport FILE=tone.wav PACKAGE=P NAME=Tone' "
                   "--at '0:expect status AUDIO IMPORT into P' "
                   "--at '1:exec savecontent P' --at '1:expect status saved' --frames 2");
    // Both checks on the first run are fatal, because the second has nothing to play unless P was
    // saved.
    ASSERT_EQ(saved.status, 0) << saved.err << saved.out;
    ASSERT_THAT(saved.out, HasSubstr("expectations: 2 passed, 0 failed")) << saved.out;

    // The status changes in frame 1, while the voice count is still 0; the voice appears in frame
    // 2 and is still there in frame 4. Stopping takes effect within its own frame, so frame 5
    // already counts 0.
    const ProgramOutcome played =
        runProgram(dir, onGameDataTree,
                   "--new T --at '1:exec playsound P.Tone' --at '1:expect status playing Tone' "
                   "--at '1:expect voices 0' --at '2:expect voices 1' "
                   "--at '4:expect voices 1' --at '5:exec stopsound' "
                   "--at '5:expect voices 0' --frames 6");
    ASSERT_EQ(played.status, 0) << played.err << played.out;
    EXPECT_THAT(played.out, HasSubstr("expectations: 5 passed, 0 failed")) << played.out;
    // Checks the reported count itself, which the total of passed expectations does not show.
    EXPECT_THAT(played.out, HasSubstr("expect passed: voices 1 (1 voices playing)")) << played.out;
}

} // namespace
} // namespace hv::editor
