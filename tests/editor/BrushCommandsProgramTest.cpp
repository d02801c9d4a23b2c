// The brush edit verbs, the Brush menu with its Brush Scale window and the Rebuild window in the running
// editor, at 900 × 600: the Brush menu's title at (430, 10), the Build menu's at (195, 10), and both windows
// opening at (60, 60).
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

TEST(BrushCommandsProgram, BrushVerbsOnTheBuilderBrush) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec builder' --at '1:exec brush scale 2 2 2' --at '2:expect mainscale 1.5' "
        "--at '2:expect status Brush scale' --at '3:exec undo' --at '4:expect vertex 128 128 128' "
        "--at '5:exec vertexmove 128 128 128 16 0 0' --at '6:expect vertex 144 128 128' "
        "--at '6:expect novertex 128 128 128' --at '6:expect status Vertex edit' "
        "--at '7:exec mover key 3' --at '8:expect status select a' "
        "--at '9:exec paths define' --at '10:expect status paths define: 0' "
        "--frames 11 --width 900 --height 600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 8 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

// Brush → "Scale...", each value's "+" once (1.25), "Apply" and "Close"; then Build → "Rebuild Options..."
// and "Rebuild geometry".
TEST(BrushCommandsProgram, ScaleWindowAndRebuildWindowByClicks) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec builder' --at '1:click 508 10' --at '4:click 518 107' "
        "--at '8:click 266 97' --at '12:click 266 120' --at '16:click 266 143' --at '20:click 89 166' "
        "--at '24:expect status Brush scale' --at '24:expect mainscale 1.2' --at '25:click 191 166' "
        "--at '29:click 273 10' --at '32:click 288 118' --at '36:click 127 137' "
        "--at '40:expect status geometry:' --frames 41 --width 900 --height 600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 3 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
