// The brush tools in the running editor: the mode keys, the gizmo command and a clip of the builder brush.
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

TEST(BrushToolsProgram, ModeKeysGizmoAndClip) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:key 4' --at '3:key X' --at '5:expect status Face mode' "
        "--at '6:key 2' --at '8:expect status Vertex mode' --at '9:exec gizmo extrude' "
        "--at '10:expect status extrude needs face mode' --at '11:key Escape' "
        "--at '13:expect status Object mode' "
        "--at '14:exec clipmarker 0 -300 0 2' --at '15:exec clipmarker 0 300 0 2' --at '16:exec clip' "
        "--at '17:expect status Brush clip' --at '17:expect novertex -128 -128 -128' "
        "--at '17:expect vertex 128 128 128' --at '17:expect vertex 0 128 128' "
        "--frames 18 --width 900 --height 600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 8 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
