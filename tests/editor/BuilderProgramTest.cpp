// The builders in the running editor: "brushbuild" with a native and a script builder, and the Brush
// tab's "Build brush" button.
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

TEST(BuilderProgram, BrushBuildRunsNativeAndScriptBuilders) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec brushbuild volumetric numsheets=3' --at '2:expect status built Volumetric' "
        "--at '2:expect vertex 64 0 64' --at '3:exec brushbuild CubeBuilder Height=64' "
        "--at '4:expect status built CubeBuilder' --at '4:expect vertex 128 128 32' "
        "--frames 5 --width 900 --height 600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 4 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

// The Brush tab's first builder is CubeBuilder; its parameter object keeps the height the command gave.
TEST(BuilderProgram, BuildBrushInTheBrushTab) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec tab brush' --at '2:exec brushbuild Volumetric' --at '3:expect status built Volumetric' "
        "--at '4:exec brushbuild CubeBuilder Height=64' --at '5:exec brushbuild Volumetric' "
        "--at '6:click 50 173' --at '10:expect status built CubeBuilder' --at '10:expect vertex 128 128 32' "
        "--frames 11 --width 900 --height 600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 3 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
