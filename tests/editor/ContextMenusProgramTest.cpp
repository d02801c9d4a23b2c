// The gizmo, the context menus, the Actor menu and the surface panel in the running editor, driven by
// pointer input at fixed places of a 1280 × 720 window: the perspective pane's canvas is 358 × 312 at
// (614, 407), so its middle is (793, 563).
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::editor {
namespace {

const std::string window = " --new T --width 1280 --height 720";
// The camera looks along +Y, so a light added in front of it sits in the middle of the perspective pane
// and the world's X axis points to the left of the screen.
const std::string lightAhead = " --at '0:exec camera 0 -300 0 0 16384' --at '1:exec add Light'";

// The part of each state line from "location=" to " surfaces=".
std::vector<std::string> placements(const std::string& out) {
    std::vector<std::string> found;
    for (const std::string& line : linesStarting(out, "state ")) {
        const size_t from = line.find("location=");
        found.push_back(line.substr(from, line.find(" surfaces=") - from));
    }
    return found;
}

TEST(ContextMenusProgram, DraggingTheGizmosXArrowMovesAlongXInOneStep) {
    hv::test::TempDir dir;
    const ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   window + lightAhead +
                       " --at '3:dragview perspective 0.43 0.5 0.25 0.5' --at 15:state --at '16:exec undo' "
                       "--at 17:state --frames 18");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> states = placements(outcome.out);
    ASSERT_EQ(states.size(), 2u) << outcome.out;
    EXPECT_NE(states[0].find(",-44.0,0.0 rotation=0,16384,0 actors=5 undo=2 redo=0"), std::string::npos)
        << states[0];
    EXPECT_EQ(states[0].find("location=0.0,"), std::string::npos) << states[0];
    EXPECT_EQ(states[1], "location=0.0,-44.0,0.0 rotation=0,16384,0 actors=5 undo=1 redo=1");
}

// The current class (set by "classmenu") heads the "here" items of the context menu.
TEST(ContextMenusProgram, TheCurrentClassIsAddedHere) {
    hv::test::TempDir dir;
    const ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        window + " --at '0:exec camera 0 -300 0 0 16384' --at '1:exec classmenu PlayerStart' "
                 "--at '3:rclick 793 563' --at '6:click 860 608' --at '9:expect status added PlayerStart1' "
                 "--at 9:state --frames 10");
    ASSERT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_EQ(linesStarting(outcome.out, "expect passed").size(), 1u) << outcome.out;
    EXPECT_NE(outcome.out.find(" actors=5 undo=1 "), std::string::npos) << outcome.out;
}

TEST(ContextMenusProgram, RightClickOnTheLightThenDelete) {
    hv::test::TempDir dir;
    const ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   window + lightAhead +
                       " --at '3:rclick 793 563' --at '8:click 901 550' --at '12:expect status deleted' "
                       "--at 12:state --frames 13");
    ASSERT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_EQ(linesStarting(outcome.out, "expect passed").size(), 1u) << outcome.out;
    EXPECT_NE(outcome.out.find("state selected=None"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find(" actors=4 "), std::string::npos) << outcome.out;
}

// The top pane's canvas is 358 × 312 at (256, 57); the new map's actors stand in its middle. A right-drag
// pans the view, bringing them under the pointer at its end, and still picks nothing; a right-click picks
// the first of them.
TEST(ContextMenusProgram, OrthographicRightClickPicksButARightDragDoesNot) {
    hv::test::TempDir dir;
    const ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   window + " --at '1:rdrag 435 213 445 213' --at 13:state --at '14:rclick 445 213' "
                            "--at 18:state --frames 19");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> states = linesStarting(outcome.out, "state ");
    ASSERT_EQ(states.size(), 2u) << outcome.out;
    EXPECT_EQ(states[0].rfind("state selected=None ", 0), 0u) << states[0];
    EXPECT_EQ(states[1].rfind("state selected=LevelInfo0 ", 0), 0u) << states[1];
}

TEST(ContextMenusProgram, ActorMenuSelectAll) {
    hv::test::TempDir dir;
    const ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   window + " --at '2:click 185 10' --at '6:click 256 88' --at 10:state --frames 11");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find(" selection=4 status=selected 4 actors"), std::string::npos) << outcome.out;
}

// A zero typed as the U scale would make every selected surface's U axis zero: the button stays silent.
TEST(ContextMenusProgram, SurfacePanelPansAndIgnoresAZeroScale) {
    hv::test::TempDir dir;
    const ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        window +
            " --at '0:exec cube 512 512 512' --at '1:exec csgsubtract' --at '2:exec rebuild' "
            "--at '3:exec polyselect all' --at '4:exec tab surface' --at '6:click 22 182' "
            "--at '10:expect status Pan surface' --at 10:state --at '12:click 40 204' --at '16:type 0' "
            "--at '17:key Enter' --at '20:click 30 228' --at '24:expect status Pan surface' --at 24:state "
            "--frames 25");
    ASSERT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_EQ(linesStarting(outcome.out, "expect passed").size(), 2u) << outcome.out;
    const std::vector<std::string> states = placements(outcome.out);
    ASSERT_EQ(states.size(), 2u) << outcome.out;
    EXPECT_EQ(states[0], states[1]);
}

} // namespace
} // namespace hv::editor
