// Component picking in the running editor's perspective pane.
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

// From 1000 units back along −X the middle of the pane lies on the builder brush's near face: a click
// selects it, a Ctrl-click on it again takes it out.
TEST(ComponentPickProgram, APerspectiveClickPicksTheFaceUnderTheMouse) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec camera -1000 0 0 0 0' --at '1:exec editmode face' "
        "--at '2:clickview perspective 0.5 0.5' --at '5:expect status selected 1 face' "
        "--at '6:keydown LeftCtrl' --at '7:clickview perspective 0.5 0.5' --at '10:keyup LeftCtrl' "
        "--at '11:expect status selected 0 faces' --frames 12");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 2 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
