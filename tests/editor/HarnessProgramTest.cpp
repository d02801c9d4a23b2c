// Automated runs of the real program: scheduled actions, expectations, exit status and screenshots.
#include "ProgramRun.h"
#include "ShotPixels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace hv::editor {
namespace {

TEST(HarnessProgram, StateAndExpectationsOnANewMap) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(dir, onGameDataTree,
                                        "--new T --at 0:state --at '1:expect vertex 128 128 128' "
                                        "--at '1:expect novertex 0 0 0' --at '2:expect status opened' "
                                        "--at 9:bogus --frames 3 --width 640 --height 400");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "state selected=None location=0.0,0.0,0.0 rotation=0,0,0 actors=4 undo=0 redo=0 surfaces=0 "
              "selection=0 status=opened T\n"
              "expect passed: vertex 128 128 128 (24 brush vertices checked)\n"
              "expect passed: novertex 0 0 0 (24 brush vertices checked)\n"
              "expect passed: status opened (status is 'opened T')\n"
              "expectations: 3 passed, 0 failed\n");
}

TEST(HarnessProgram, FailedExpectationFailsTheRun) {
    hv::test::TempDir dir;
    ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   "--new T --at '0:expect grid 16' --at '0:expect offgrid 16' --at '0:expect mainscale' "
                   "--at '0:expect colour red' --at '1:exec select Nobody' --at '1:expect status no actor' "
                   "--frames 2 --width 640 --height 400");
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(outcome.out, "expect passed: grid 16 (24 brush vertices checked)\n"
                           "expect FAILED: offgrid 16 (24 brush vertices checked)\n"
                           "expect FAILED: mainscale ()\n"
                           "expect FAILED: colour red (unknown expectation)\n"
                           "expect passed: status no actor (status is 'no actor Nobody')\n"
                           "expectations: 2 passed, 3 failed\n");
}

// A tool window is expected by the title it shows before the open file's name: "Conversation Editor -
// c.con" and "2D Shape Editor - [s.shp]" answer to their titles, a title's first word alone does not.
TEST(HarnessProgram, WindowExpectedByItsVisibleTitle) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        "--new T --at '1:exec shape save s.shp' --at '1:exec shape load s.shp' --at '1:exec shapeeditor 1' "
        "--at '1:exec davizoz new' --at '1:exec davizoz save c.con' --at '1:exec davizoz open c.con' "
        "--at '3:expect window Conversation Editor' --at '3:expect window 2D Shape Editor' "
        "--at '3:expect window 2D Shape Editor - [s.shp]' --at '3:expect window Conversation' "
        "--at '3:expect window 2D Shape' --frames 4 --width 1400 --height 900");
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_NE(outcome.out.find("expectations: 3 passed, 2 failed\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(linesStarting(outcome.out, "expect "),
              (std::vector<std::string>{
                  "expect passed: window Conversation Editor (drawn as Conversation Editor - c.con###davizoz)",
                  "expect passed: window 2D Shape Editor (drawn as 2D Shape Editor - [s.shp]###shapeEditor)",
                  "expect passed: window 2D Shape Editor - [s.shp] (drawn as 2D Shape Editor - "
                  "[s.shp]###shapeEditor)",
                  "expect FAILED: window Conversation (no such window)",
                  "expect FAILED: window 2D Shape (no such window)",
              }))
        << outcome.err;
}

// A misspelt action, a command that fails and a screenshot that cannot be written each say so on standard
// error; only the screenshot changes the exit status, and none is counted as an expectation.
TEST(HarnessProgram, FailuresOfActionsAreSaid) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(dir, onGameDataTree,
                                        "--new T --at 1:frobnicate --at '1:exec frobnicate' --at 1: "
                                        "--frames 2 --width 640 --height 400");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("unknown action frobnicate\n"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("exec failed: unknown command frobnicate\n"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("unknown action \n"), std::string::npos) << outcome.err;

    outcome = runProgram(dir, onGameDataTree,
                         "--new T --at '1:shot /nonexistent/dir/x.bmp' --frames 2 --width 640 --height 400");
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("cannot write screenshot /nonexistent/dir/x.bmp: "), std::string::npos)
        << outcome.err;
}

// What ImageMagick reads from a BMP: "width height" and the colours of two pixels.
std::string identify(const std::filesystem::path& file, int x1, int y1, int x2, int y2) {
    char format[160];
    std::snprintf(format, sizeof format, "%%w %%h %%[pixel:p{%d,%d}] %%[pixel:p{%d,%d}]", x1, y1, x2, y2);
    std::string command = "identify -format '" + std::string(format) + "' '" + file.string() + "' 2>&1";
    return commandOutput(command);
}

// The menu bar's background along the top, the Front pane's dark canvas at (800, 450); the shot action
// and the frame limit's screenshot give the same picture, top row first.
TEST(HarnessProgram, ScreenshotOfTheWindow) {
    hv::test::TempDir dir;
    ProgramOutcome outcome = runProgram(
        dir, onGameDataTree, "--new T --at '1:shot action shot.bmp' --frames 2 --screenshot end.bmp");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const char* name : {"action shot.bmp", "end.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(identify(dir.path() / name, 1000, 5, 800, 450),
                  "1600 900 srgba(36,36,36,1) srgba(20,20,24,1)");
    }
}

} // namespace
} // namespace hv::editor
