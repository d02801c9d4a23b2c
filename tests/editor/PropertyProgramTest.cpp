// The property editor in the running program: "set" from the command line and a typed value in the
// Properties column, each one undo step; the editable properties of a Light and of the LevelInfo, shown
// by category in the Properties column and in Level Properties.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::editor {
namespace {

TEST(PropertyProgram, SetCommandsLeaveOneStepAndAFailureNone) {
    hv::test::TempDir dir;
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

// A click on the LifeSpan value of the PlayerStart's rows (the first text row of the group
// Advanced), a digit typed over it and Enter.
TEST(PropertyProgram, AValueTypedInThePropertiesColumnIsOneStep) {
    hv::test::TempDir dir;
    ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   "--new T --height 1200 --select PlayerStart0 --at '2:click 1380 632' "
                   "--at '7:type 2' --at '8:key enter' --at 11:state "
                   "--at '11:expect status set LifeSpan' --frames 12");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("expectations: 1 passed, 0 failed"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("undo=1 redo=0"), std::string::npos) << outcome.out;
}

// With "Editable only" on, the groups above Lighting closed one by one (each header takes the place of the
// one before): LightBrightness is the third row of Lighting, and a value typed there sets it.
TEST(PropertyProgram, ALightShowsItsLightBrightnessRow) {
    hv::test::TempDir dir;
    ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   "--new T --height 1200 --at '0:exec add Light' --at '1:expect status added Light0' "
                   "--at '2:click 1235 135' --at '6:click 1300 158' --at '10:click 1300 181' "
                   "--at '14:click 1300 204' --at '18:click 1300 227' --at '22:click 1300 250' "
                   "--at '26:click 1380 330' --at '31:type 96' --at '32:key enter' "
                   "--at '35:expect status set LightBrightness' --frames 36");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("expectations: 2 passed, 0 failed"), std::string::npos) << outcome.out;
}

// Level Properties lists the LevelInfo's editable properties: with the groups above LevelInfo closed,
// Title is its second row. A title typed there is in the map saved, and in the T3D of the map reopened.
TEST(PropertyProgram, ATitleSetInLevelPropertiesIsKept) {
    hv::test::TempDir dir;
    const std::string map = (dir.path() / "L.hv").string();
    const std::string t3d = (dir.path() / "L.t3d").string();
    ProgramOutcome saved = runProgram(
        dir, onGameDataTree,
        "--new L --at '0:exec levelprops' --at '2:click 470 137' --at '6:click 470 154' "
        "--at '10:click 470 171' --at '14:click 470 188' --at '18:click 470 205' --at '22:click 640 257' "
        "--at '27:type Harbour Night' --at '28:key enter' --at '31:expect status set Title' "
        "--at '32:exec saveas " + map + "' --at '33:expect status saved L.hv' --frames 34");
    ASSERT_EQ(saved.status, 0) << saved.err;
    ASSERT_NE(saved.out.find("expectations: 2 passed, 0 failed"), std::string::npos) << saved.out;

    ProgramOutcome reopened = runProgram(dir, onGameDataTree,
                                         "'" + map + "' --at '0:exec exportt3d " + t3d +
                                             "' --at '1:expect status exported 4 actors' --frames 2");
    ASSERT_EQ(reopened.status, 0) << reopened.err;
    const std::string text = hv::test::readFile(t3d);
    // The line after the LevelInfo's first line (lines end in CR LF).
    const size_t info = text.find("Begin Actor Class=LevelInfo Name=LevelInfo0\r\n");
    ASSERT_NE(info, std::string::npos) << text;
    const std::string title = "    Title=\"Harbour Night\"\r\n";
    EXPECT_EQ(text.compare(text.find('\n', info) + 1, title.size(), title), 0) << text;
}

} // namespace
} // namespace hv::editor
