// The level edit verbs in the running editor: command lines and keys, each step checked by its status.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::editor {
namespace {

// A light added, duplicated by Ctrl+D, the copy deleted by Delete and brought back; the builder brush a
// cube, added, then a room subtracted and rebuilt; from 300 units back along -X the middle of the
// perspective pane (pixel 992, 698 of the 1600 × 900 window) looks at its far wall, which is panned and
// lit.
TEST(LevelEditProgram, EditsThroughCommandsAndKeys) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec add Light' --at '0:expect status added Light' "
        "--at '2:keydown LeftCtrl' --at '3:key D' --at '6:keyup LeftCtrl' "
        "--at '8:expect status duplicated as Light' --at 8:state "
        "--at '9:key Delete' --at '12:expect status deleted Light' --at 12:state "
        "--at '13:exec undo' --at '13:expect status undo done' --at 13:state "
        "--at '14:exec cube 128 128 128' --at '14:expect status builder brush is a cube' "
        "--at '14:exec builder' --at '14:expect vertex 64 64 64' --at '14:expect vertex -64 -64 -64' "
        "--at '15:exec csgadd' --at '15:expect status created Brush' "
        "--at '16:exec cube 512 512 512' --at '16:exec csgsubtract' --at '16:exec rebuild' "
        "--at '16:expect status geometry: 2 brushes, ' --at '16:expect status 6 surfaces' "
        "--at '17:exec camera -300 0 0 0 0' --at '19:exec surface 992 698' --at 19:state "
        "--at '20:exec surfpan 16 0' --at '20:expect status Pan surface on 1 surfaces' --at 20:state "
        "--at '21:exec light' --at '21:expect status lighting: ' --frames 23");
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    const std::vector<std::string> expectations = linesStarting(outcome.out, "expect ");
    EXPECT_EQ(expectations.size(), 12u) << outcome.out;
    for (const std::string& line : expectations)
        EXPECT_EQ(line.rfind("expect passed: ", 0), 0u) << line;
    const std::vector<std::string> states = linesStarting(outcome.out, "state ");
    ASSERT_EQ(states.size(), 5u) << outcome.out;
    // The light stands 256 ahead of the camera at the player start, 40 up; its copy, selected, 32 off on X
    // and Y; then the copy is gone in one more step, and back after "undo".
    EXPECT_NE(states[0].find(" location=288.0,32.0,40.0 "), std::string::npos) << states[0];
    EXPECT_NE(states[0].find(" undo=2 "), std::string::npos) << states[0];
    EXPECT_NE(states[1].find("state selected=None "), std::string::npos) << states[1];
    EXPECT_NE(states[1].find(" undo=3 "), std::string::npos) << states[1];
    EXPECT_NE(states[2].find(" actors=6 undo=2 redo=1 "), std::string::npos) << states[2];
    EXPECT_NE(states[3].find(" undo=4 redo=0 surfaces=1 "), std::string::npos) << states[3];
    EXPECT_NE(states[4].find(" undo=5 redo=0 surfaces=1 "), std::string::npos) << states[4];
    EXPECT_NE(outcome.err.find("lighting: "), std::string::npos) << outcome.err;
}

} // namespace
} // namespace hv::editor
