// The program saves a new map through the map writer, and a second run opens what the first wrote.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::editor {
namespace {

// Runs the editor program twice over one temporary directory. The first run creates a map and
// saves it with a scripted command; the second gets the saved path as its argument and reports
// what it loaded. The file at that path links the two runs, so the first must have finished before
// the second starts.
TEST(MapSaveProgram, SavedMapOpensInTheNextRun) {
    hv::test::TempDir dir;
    const std::string map = (dir.path() / "T.hv").string();
    ProgramOutcome saved = runProgram(dir, onGameDataTree,
                                      "--new T --at '0:exec saveas " + map +
                                          "' --at '1:expect status saved T.hv' --frames 2 --width 640 --height 400");
    EXPECT_EQ(saved.status, 0) << saved.err;
    // The whole output is compared, so one extra line fails the test.
    EXPECT_EQ(saved.out, "expect passed: status saved T.hv (status is 'saved T.hv')\n"
                         "expectations: 1 passed, 0 failed\n");

    ProgramOutcome opened = runProgram(dir, onGameDataTree,
                                       "'" + map +
                                           "' --at 0:state --at '1:expect vertex 128 128 128' "
                                           "--frames 2 --width 640 --height 400");
    EXPECT_EQ(opened.status, 0) << opened.err;
    // The trailing space ends the number: "actors=40" would not match.
    EXPECT_NE(opened.out.find("actors=4 "), std::string::npos) << opened.out;
    EXPECT_NE(opened.out.find("status=opened T\n"), std::string::npos) << opened.out;
    EXPECT_NE(opened.out.find("expect passed: vertex 128 128 128"), std::string::npos) << opened.out;
}

} // namespace
} // namespace hv::editor
