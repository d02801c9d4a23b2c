// The tool verbs, windows and keys in the running program.
#include "ProgramRun.h"
#include "ShotPixels.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::editor {
namespace {

// The map check in the first frame; a command typed into the Log window's command line and entered.
TEST(ToolsProgram, MapCheckAndTheLogCommandLine) {
    hv::test::TempDir dir;
    ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   "--new T --at '0:exec mapcheck' --at '1:expect status map check:' --at '1:exec log' "
                   "--at '3:click 600 402' --at '5:type undo' --at '6:key Enter' "
                   "--at '8:expect status nothing to undo' --frames 9");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("expectations: 2 passed, 0 failed"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.err.find("map check: "), std::string::npos) << outcome.err;
}

// "find", a failing "result" that leaves the status, and F3 from another actor.
TEST(ToolsProgram, FindResultAndFindNextKey) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec find class=PlayerStart' --at '2:expect status found PlayerStart0' "
        "--at '2:exec result 0' --at '3:expect status found PlayerStart0' --at '3:exec select LevelInfo0' "
        "--at '4:key F3' --at 6:state --at '6:expect status found PlayerStart0' --frames 7");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("expectations: 3 passed, 0 failed"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("state selected=PlayerStart0"), std::string::npos) << outcome.out;
}

// View → Level Properties... shows its window, then Ctrl+F the search window over it: each title bar in
// the active colour where nothing of the kind was before.
TEST(ToolsProgram, LevelPropertiesItemAndCtrlFShowTheirWindows) {
    hv::test::TempDir dir;
    const std::filesystem::path before = dir.path() / "before.bmp";
    const std::filesystem::path properties = dir.path() / "properties.bmp";
    const std::filesystem::path search = dir.path() / "search.bmp";
    ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   "--new T --at '1:shot " + before.string() +
                       "' --at '2:click 348 9' --at '5:click 368 102' --at '8:shot " + properties.string() +
                       "' --at '9:keydown LeftCtrl' --at '10:key F' --at '12:keyup LeftCtrl' "
                       "--at '14:shot " +
                       search.string() + "' --frames 15");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<int> activeTitle = {41, 74, 122};
    // The Level Properties title bar at its first placement, then the Search for Actors one.
    EXPECT_NE(pixelAt(before, 600, 89), activeTitle);
    EXPECT_EQ(pixelAt(properties, 600, 89), activeTitle);
    EXPECT_NE(pixelAt(properties, 560, 169), activeTitle);
    EXPECT_EQ(pixelAt(search, 560, 169), activeTitle);
}

} // namespace
} // namespace hv::editor
