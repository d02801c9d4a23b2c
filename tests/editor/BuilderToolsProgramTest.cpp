// The builder tools' commands in the running editor.
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

// The default square extruded 128 deep reaches z = 64; undo brings the 256 cube back.
TEST(BuilderToolsProgram, ShapeExtrudeBuildsAndUndoes) {
    test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec shape move 0 0 -128 -64' --at '2:exec shape extrude 128' "
        "--at '3:expect status built 2D Extrude' --at '3:expect vertex -128 64 64' --at '4:exec undo' "
        "--at '5:expect status undo done' --at '5:expect vertex 128 128 128' --frames 6 --width 900 --height "
        "600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 4 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
