// Surface selection by rule and the actor clipboard in the running editor, each step checked by its status.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::editor {
namespace {

// A box room whose six surfaces are all selected; a light added, copied by Ctrl+C through SDL's clipboard,
// pasted on the grid point and the level written as T3D.
TEST(SurfaceClipboardProgram, SelectsSurfacesAndPastesActors) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec cube 512 512 512' --at '0:exec csgsubtract' --at '0:exec rebuild' "
        "--at '1:exec polyselect All' --at '1:expect status selected 6 surfaces' --at 1:state "
        "--at '2:exec add Light' --at '3:keydown LeftCtrl' --at '4:key C' --at '7:keyup LeftCtrl' "
        "--at '8:expect status copied 1 actors' "
        "--at '9:exec grid 16' --at '9:exec paste 100 100 0' --at '9:expect status pasted 1 actors' "
        "--at 9:state "
        "--at '10:exec exportt3d room.t3d' --at '10:expect status exported ' --frames 12");
    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    const std::vector<std::string> expectations = linesStarting(outcome.out, "expect ");
    EXPECT_EQ(expectations.size(), 4u) << outcome.out;
    for (const std::string& line : expectations)
        EXPECT_EQ(line.rfind("expect passed: ", 0), 0u) << line;
    const std::vector<std::string> states = linesStarting(outcome.out, "state ");
    ASSERT_EQ(states.size(), 2u) << outcome.out;
    EXPECT_NE(states[0].find(" surfaces=6 "), std::string::npos) << states[0];
    // The pasted light, selected, on the grid point; "add" and "paste" are two steps after the CSG one.
    EXPECT_NE(states[1].find(" location=96.0,96.0,0.0 "), std::string::npos) << states[1];
    EXPECT_NE(states[1].find(" undo=3 "), std::string::npos) << states[1];
    const std::string text = hv::test::readFile(dir.path() / "room.t3d");
    EXPECT_EQ(text.rfind("Begin Map", 0), 0u) << text;
}

} // namespace
} // namespace hv::editor
