// The builder tools' commands, windows and menu items in the running editor.
#include "BuildPaths.h"
#include "ProgramRun.h"
#include "ShotPixels.h"

#include <gtest/gtest.h>

namespace hv::editor {
namespace {

const std::string heightMap = std::string(HV_TEST_DATA_DIR) + "/brush/heightmaps/rgb24.bmp";

// The default square extruded 128 deep reaches z = 64; undo brings the 256 cube back.
TEST(BuilderToolsProgram, ShapeExtrudeBuildsAndUndoes) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec shape move 0 0 -128 -64' --at '2:exec shape extrude 128' "
        "--at '3:expect status built 2D Extrude' --at '3:expect vertex -128 64 64' --at '4:exec undo' "
        "--at '5:expect status undo done' --at '5:expect vertex 128 128 128' --frames 6 --width 900 --height "
        "600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 4 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

// The floor grid and a height map built and undone; a zone added by name.
TEST(BuilderToolsProgram, FloorHeightMapAndZone) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec floor build' --at '2:expect status built Floor Lofter' --at '2:exec undo' "
        "--at '3:expect status undo done' --at '3:exec floor heightmap " +
            heightMap +
            "' --at '4:expect status applied height map' --at '4:exec heightmap " + heightMap +
            " 32' --at '5:expect status built Height Map' --at '5:exec addzone Cutaway Zone' "
            "--at '6:expect status Cutaway Zone added' --frames 7 --width 900 --height 600");
    EXPECT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 5 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

// The four window words at 1400 × 900, then a click on the shape canvas's centre, where the origin is, and
// a drag of the floor canvas's middle handle 50 pixels up (s = 504 / 256 pixels a unit: 24 units).
TEST(BuilderToolsProgram, WindowWordsShowEachWindowAndTheCanvasesTakeTheMouse) {
    hv::test::TempDir dir;
    const std::filesystem::path opened = dir.path() / "opened.bmp";
    const std::filesystem::path clicked = dir.path() / "clicked.bmp";
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec shapeeditor 1' --at '1:exec floorlofter' --at '1:exec heightmapdialog' "
        "--at '1:exec addspecialdialog 1' --at '3:expect window 2D Shape Editor###shapeEditor' "
        "--at '3:expect window Floor Lofter' --at '3:expect window Height Map' "
        "--at '3:expect window Add Special Brush' --at '4:shot " +
            opened.string() +
            "' --at '5:clickview shapecanvas 0.5 0.5' --at '9:drag 1040 377 1040 327' --at '22:shot " +
            clicked.string() +
            "' --at '23:exec floor build' --at '24:expect vertex 0 -128 24' --at '24:exec shapeeditor 0' "
            "--at '26:expect window Floor Lofter' --frames 27 --width 1400 --height 900");
    ASSERT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 6 passed, 0 failed\n"), std::string::npos) << outcome.out;
    const std::vector<int> canvas = {24, 24, 28};
    EXPECT_EQ(pixelAt(opened, 400, 480), canvas);  // the shape canvas
    EXPECT_EQ(pixelAt(opened, 1200, 300), canvas); // the floor canvas
    EXPECT_EQ(pixelAt(opened, 900, 570), (std::vector<int>{41, 74, 122})); // Add Special's title, last opened
    // The origin marker turns from red to the selection's yellow; the handle stands 24 units higher.
    EXPECT_EQ(pixelAt(opened, 660, 425), (std::vector<int>{255, 80, 80}));
    EXPECT_EQ(pixelAt(clicked, 660, 425), (std::vector<int>{255, 220, 80}));
    EXPECT_EQ(pixelAt(clicked, 1040, 377), (std::vector<int>{70, 70, 84})); // only its post passes there now
    EXPECT_EQ(pixelAt(clicked, 1040, 330), (std::vector<int>{120, 200, 255}));
}

// At 900 × 600: the Brush menu's "Add Special...", "Height Map..." and Advanced → "Cutaway Zone", and the
// Tools menu's two toggles.
TEST(BuilderToolsProgram, MenuItemsOpenTheWindowsAndAddAZone) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:click 508 10' --at '4:click 510 233' --at '7:expect window Add Special Brush' "
        "--at '8:click 508 10' --at '11:click 510 267' --at '14:expect window Height Map' "
        "--at '15:click 665 10' --at '18:click 660 101' --at '21:expect window Floor Lofter' "
        "--at '22:click 665 10' --at '25:click 660 84' --at '28:expect window 2D Shape Editor###shapeEditor' "
        "--at '29:click 508 10' --at '32:click 500 250' --at '35:click 760 251' "
        "--at '38:expect status Cutaway Zone added' --frames 39 --width 900 --height 600");
    ASSERT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_NE(outcome.out.find("expectations: 5 passed, 0 failed\n"), std::string::npos) << outcome.out;
}

} // namespace
} // namespace hv::editor
