// The perspective pane through the real program: clicks by pane name pick actors and surfaces.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace hv::editor {
namespace {

// The "selected=" and "status=" fields of every state line.
std::vector<std::string> selections(const std::string& out) {
    std::vector<std::string> found;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("state selected=", 0) != 0)
            continue;
        const size_t end = line.find(' ', 15);
        found.push_back(line.substr(15, end - 15) + " | " + line.substr(line.find(" status=") + 8));
    }
    return found;
}

// Every actor of a new map stands at the origin; from 200 units back along -X the middle of the pane looks
// at them. LevelInfo0, first in the list, is a zone and the builder brush a brush: neither is picked, so the
// nearest wall is HalvanLevelInfo0's (an Info), first of the equals after them; a Ctrl-click takes it out again; a Shift-click picks surfaces, of which a new map's empty model has
// none; a plain click on nothing (below the edit-mode toolbar at the top of the pane) empties the selection.
TEST(PerspectivePaneProgram, ClicksPickActorsAndSurfaces) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec camera -200 0 0 0 0' --at '1:clickview perspective 0.5 0.5' --at 4:state "
        "--at '5:keydown LeftCtrl' --at '6:clickview pane3 0.5 0.5' --at '9:keyup LeftCtrl' --at 9:state "
        "--at '10:keydown LeftShift' --at '11:clickview perspective 0.5 0.5' --at '14:keyup LeftShift' "
        "--at 14:state --at '15:clickview perspective 0.5 0.5' --at 18:state "
        "--at '19:clickview perspective 0.5 0.3' --at 22:state --frames 23");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(selections(outcome.out),
              (std::vector<std::string>{"HalvanLevelInfo0 | opened T", "None | opened T", "None | selected 0 surfaces",
                                        "HalvanLevelInfo0 | selected 0 surfaces", "None | selected 0 surfaces"}))
        << outcome.out;
}

} // namespace
} // namespace hv::editor
