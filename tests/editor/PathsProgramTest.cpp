// "paths" in the running editor on a box room with three path nodes (as in PathsDefineTest) that a first run
// builds and saves through the map writer; the second run opens it. At 900 × 600 the Build menu's title is
// at (273, 10) and its fourth item, "Define Paths", 17 units a row below the first, at (288, 84).
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::editor {
namespace {

// Runs the editor program twice per test in one temporary directory: the first run builds a room
// from scripted commands and saves it, the second opens the saved file and acts on it. Commands
// and expectations are tied to frames by "--at", and the tests judge a run by its exit status and
// by the text it printed. SetUp makes the room, so a failed build stops the test before its second
// run. The corridor test does the same with a map and directory of its own.
class PathsProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string lines[] = {"brushbuild CubeBuilder Breadth=4096 Width=512 Height=256",
                                     "builder",
                                     "moveto 0 0 128",
                                     "csgsubtract",
                                     "rebuild",
                                     "camera 1000 0 128",
                                     "add PathNode",
                                     "moveto 1300 0 12",
                                     "add PathNode",
                                     "moveto 1900 0 12",
                                     "add PathNode",
                                     "moveto 1900 200 12",
                                     "saveas " + (dir.path() / "Room.hv").string()};
        std::string args = "--new Room";
        int frame = 0;
        // One command per frame, in order. The quotes keep a command with spaces as one shell
        // word, so a line must not contain a single quote itself.
        for (const std::string& line : lines)
            args += " --at '" + std::to_string(frame++) + ":exec " + line + "'";
        // The thirteen lines take frames 0 to 12, so the check falls on frame 13 and the run lasts
        // 14 frames.
        args += " --at '" + std::to_string(frame) + ":expect status saved Room.hv' --frames " +
                std::to_string(frame + 1) + " --width 900 --height 600";
        const ProgramOutcome built = runProgram(dir, onGameDataTree, args);
        ASSERT_EQ(built.status, 0) << built.err;
        ASSERT_NE(built.out.find("expectations: 1 passed, 0 failed\n"), std::string::npos)
            << built.out << built.err;
    }
    // The actions are put into the shell command as they are, so the caller quotes them, and the
    // frame count must exceed the last frame they name. The window size is fixed here because the
    // menu clicks depend on it.
    ProgramOutcome open(const std::string& actions, int frames) {
        return runProgram(dir, onGameDataTree,
                          "'" + (dir.path() / "Room.hv").string() + "' " + actions + " --frames " +
                              std::to_string(frames) + " --width 900 --height 600");
    }
    // Shared by both runs of a test, which is how the second finds Room.hv. Each run overwrites
    // the output files of the one before.
    hv::test::TempDir dir;
};

TEST_F(PathsProgram, TheVerbDefinesAndTheNodeCommandsCount) {
    // Each command is checked on the next frame, before another one replaces the status. Three
    // nodes make three pairs, linked both ways: 6. The second remove finds no node left and
    // reports 0.
    const ProgramOutcome run = open(
        "--at '0:exec paths define' --at '1:expect status paths define: 6' --at '2:exec paths show' "
        "--at '3:expect status paths show: 3' --at '4:exec paths hide' --at '5:expect status paths hide: 3' "
        "--at '6:exec paths undefine' --at '7:expect status paths undefine: 0' --at '8:exec paths remove' "
        "--at '9:expect status paths remove: 3' --at '10:exec paths remove' "
        "--at '11:expect status paths remove: 0' --at 12:state",
        13);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("(status is 'paths define: 6')"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("expectations: 6 passed, 0 failed\n"), std::string::npos) << run.out << run.err;
    EXPECT_NE(run.err.find("paths define: 6\n"), std::string::npos) << run.err;
}

// Build → "Define Paths".
TEST_F(PathsProgram, TheBuildMenuDefinesPaths) {
    // The first click opens the menu and the second, three frames later, picks the item. The first
    // item is at 33, so the fourth is at 33 + 3 × 17 = 84; an item added above it would move it to
    // 101.
    const ProgramOutcome run =
        open("--at '1:click 273 10' --at '4:click 288 84' --at '8:expect status paths define: 6'", 9);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("expectations: 1 passed, 0 failed\n"), std::string::npos) << run.out << run.err;
}

// A U of three corridors 256 wide and high with a pawn in the first (as in BuildPathsTest), saved by the
// map writer and opened again: "paths build" places a node at each of its two corners, and "paths define"
// links the two both ways.
TEST(PathsBuildProgram, TheVerbPlacesANodeAtEachCornerOfTheCorridorsThatDefineLinks) {
    hv::test::TempDir dir;
    // The boxes cover x 0 to 1024 with y 0 to 256, x 768 to 1024 with y 0 to 1024, and x 0 to 1024
    // with y 768 to 1024. They overlap where the corridors meet, around (896, 128) and (896, 896).
    const std::string lines[] = {"brushbuild CubeBuilder Breadth=1024 Width=256 Height=256",
                                 "builder",
                                 "moveto 512 128 128",
                                 "csgsubtract",
                                 "brushbuild CubeBuilder Breadth=256 Width=1024 Height=256",
                                 "builder",
                                 "moveto 896 512 128",
                                 "csgsubtract",
                                 "brushbuild CubeBuilder Breadth=1024 Width=256 Height=256",
                                 "builder",
                                 "moveto 512 896 128",
                                 "csgsubtract",
                                 "rebuild",
                                 "add Pawn",
                                 "moveto 128 128 40",
                                 "saveas " + (dir.path() / "Corridors.hv").string()};
    std::string args = "--new Corridors";
    int frame = 0;
    for (const std::string& line : lines)
        args += " --at '" + std::to_string(frame++) + ":exec " + line + "'";
    args += " --at '" + std::to_string(frame) + ":expect status saved Corridors.hv' --frames " +
            std::to_string(frame + 1) + " --width 900 --height 600";
    const ProgramOutcome built = runProgram(dir, onGameDataTree, args);
    ASSERT_EQ(built.status, 0) << built.err;
    ASSERT_NE(built.out.find("expectations: 1 passed, 0 failed\n"), std::string::npos) << built.out << built.err;

    // The second build reports 2 again because the nodes of the first are removed before new ones
    // are placed. The two nodes are one pair, hence 2 links.
    const ProgramOutcome run = runProgram(
        dir, onGameDataTree,
        "'" + (dir.path() / "Corridors.hv").string() +
            "' --at '0:exec paths build' --at '1:expect status paths build: 2' --at '2:exec paths build' "
            "--at '3:expect status paths build: 2' --at '4:exec paths define' "
            "--at '5:expect status paths define: 2' --frames 6 --width 900 --height 600");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("expectations: 3 passed, 0 failed\n"), std::string::npos) << run.out << run.err;
}

} // namespace
} // namespace hv::editor
