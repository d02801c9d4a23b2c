// The property editor in the running program: "set" from the command line and a typed value in the
// Properties column, each one undo step.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::editor {
namespace {

TEST(PropertyProgram, SetCommandsLeaveOneStepAndAFailureNone) {
    test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --select PlayerStart0 --at '1:exec set DrawScale 2' --at '2:expect status set DrawScale' "
        "--at 2:state --at '3:exec set Base NoSuchThing' --at '4:expect status cannot set Base' --at 4:state "
        "--at '5:exec undo' --at '6:expect status undo done' --frames 7");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("expectations: 3 passed, 0 failed"), std::string::npos) << outcome.out;
    const size_t first = outcome.out.find("state selected=PlayerStart0");
    ASSERT_NE(first, std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("undo=1 redo=0", first), std::string::npos) << outcome.out;
    const size_t second = outcome.out.find("state selected=PlayerStart0", first + 1);
    ASSERT_NE(second, std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("undo=1 redo=0", second), std::string::npos) << outcome.out;
}

// A click on the Physics value of the PlayerStart's rows, a digit typed over it and Enter.
TEST(PropertyProgram, AValueTypedInThePropertiesColumnIsOneStep) {
    test::TempDir dir;
    ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   "--new T --height 1200 --select PlayerStart0 --at '2:click 1380 1053' "
                   "--at '7:type 2' --at '8:key enter' --at 11:state "
                   "--at '11:expect status set Physics' --frames 12");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("expectations: 1 passed, 0 failed"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("undo=1 redo=0"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
