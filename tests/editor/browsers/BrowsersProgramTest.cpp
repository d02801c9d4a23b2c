// The browser tabs in the running editor, driven by clicks on the regions they register.
#include "../ProgramRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace hv::editor {
namespace {

using ::testing::HasSubstr;

TEST(BrowsersProgram, ALightAddedFromTheClassesTab) {
    test::TempDir dir;
    const ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   " --new T --width 1280 --height 720 --at '0:exec tab classes' --at 0:state "
                   "--at '2:clickview class:Light 0.5 0.5' --at '6:clickview classadd 0.5 0.5' --at 10:state "
                   "--frames 11");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> states = linesStarting(outcome.out, "state ");
    ASSERT_EQ(states.size(), 2u) << outcome.out;
    EXPECT_THAT(states[0], HasSubstr(" actors=4 "));
    EXPECT_THAT(states[1], HasSubstr(" actors=5 "));
    EXPECT_THAT(states[1], HasSubstr("selected=Light"));
}

} // namespace
} // namespace hv::editor
