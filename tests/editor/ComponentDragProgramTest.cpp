// Component drags in the running editor: a vertex dragged in the top pane, a face extruded with the
// gizmo's arrow in the perspective pane, and the clip tool's markers placed by clicks in the top pane.
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

bool allPassed(const ProgramOutcome& outcome, int expectations) {
    return outcome.out.find("expectations: " + std::to_string(expectations) + " passed, 0 failed\n") !=
           std::string::npos;
}

// The top pane over the whole area, centred on the builder brush's corner (128, 128) at one pixel per
// unit. A drag of 5% of the pane (tens of pixels whatever its width) to the right lands the corner on
// X = 192 with a grid of 64; Y stays on the grid and Z is not touched.
TEST(ComponentDragProgram, AVertexDraggedInTheTopPane) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec maximize 0' --at '0:exec camera 128 128 0' --at '0:exec zoom 1' "
        "--at '0:exec grid 64' --at '1:exec editmode vertex' --at '3:dragview top 0.5 0.5 0.55 0.5' "
        "--at '16:expect status moved 1 brush vertices' --at '16:expect vertex 192 128 128' "
        "--at '16:expect novertex 128 128 128' --at '16:expect vertex 128 128 -128' --frames 17");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_TRUE(allPassed(outcome, 4)) << outcome.out;
}

// Looking along +Y from (−600, −1000, 0), the builder brush's −X face lies left of the middle with its
// centre on the pane's middle line, and the extrude arrow points to the right along that line.
TEST(ComponentDragProgram, AFaceExtrudedWithTheGizmosArrow) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec camera -600 -1000 0 0 16384' --at '1:exec editmode face' "
        "--at '2:clickview perspective 0.264 0.5' --at '6:expect status selected 1 face' "
        "--at '7:key X' --at '9:dragview perspective 0.304 0.5 0.404 0.5' "
        "--at '22:expect status extruded 1 face' --at '22:expect novertex -128 128 128' --frames 23");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_TRUE(allPassed(outcome, 3)) << outcome.out;
}

// Two clicks above and below the builder brush in the top pane place the markers of the plane X = 0: the
// clip keeps the +X half.
TEST(ComponentDragProgram, ClipMarkersPlacedByClicksInTheTopPane) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '0:exec camera 0 0 0' --at '1:exec clipmode 1' --at '2:clickview top 0.5 0.3' "
        "--at '6:clickview top 0.5 0.7' --at '10:exec clip' --at '11:expect status Brush clip' "
        "--at '11:expect vertex 0 128 128' --at '11:expect vertex 128 128 128' "
        "--at '11:expect novertex -128 128 128' --frames 12");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_TRUE(allPassed(outcome, 4)) << outcome.out;
}

} // namespace
} // namespace hv::editor
