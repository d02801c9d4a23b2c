// hv_world_run as a program: its refusals of bad arguments and of maps it cannot load, and a run of the
// built tree's demo map by name. Runs of maps the editor saved are in the editor's tests
// (WorldRunProgramTest).
#include "support/TempDir.h"
#include "support/WorldRunProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace hv::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string usageLine = "usage: hv_world_run <map path> [--frames N] [--delta S] [--dump]\n";

TEST(WorldRun, BadArgumentsGiveTheUsageLineAndStatusTwo) {
    TempDir dir;
    const char* const cases[] = {
        "",                          // no arguments
        "--dump",                    // no map
        "A.hv B.hv",                 // two maps
        "A.hv --bogus",              // unknown option
        "A.hv -f 3",                 // a single dash is no option either
        "A.hv --frames",             // value missing at the end
        "--frames A.hv",             // the map taken as the value, then no map
        "A.hv --frames 0",           // below 1
        "A.hv --frames -2",
        "A.hv --frames 5x",          // not wholly a number
        "A.hv --frames ' 5'",
        "A.hv --frames +5",
        "A.hv --frames 2.5",
        "A.hv --frames 99999999999", // beyond an int
        "A.hv --delta 0",            // not above 0
        "A.hv --delta -0.1",
        "A.hv --delta nan",
        "A.hv --delta inf",
        "A.hv --delta 1e-60",        // no float above 0
        "A.hv --delta 0.1s",
        "A.hv --delta ''",
        "A.hv --delta",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        const WorldRunOutcome run = runWorldRun(dir, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, usageLine);
        EXPECT_EQ(run.out, "");
    }
}

TEST(WorldRun, AMapThatCannotBeLoadedGivesStatusOne) {
    TempDir dir;
    const std::string missingPath = (dir.path() / "none" / "Missing.hv").string();
    dir.write("Junk.hv", "not a package at all");
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        // A path names its file: a map of that name elsewhere is not run instead.
        {"'" + missingPath + "'", "map not found: " + missingPath + "\n"},
        {"Missing --frames 3", "map not found: Missing\n"},
        {"./Junk.hv --dump", "cannot open ./Junk.hv: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const WorldRunOutcome run = runWorldRun(dir, c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_THAT(run.err, Not(HasSubstr("Sanitizer")));
        EXPECT_EQ(run.out, "");
    }
}

// The demo map by name: its LevelInfo leads the dump, the GameInfo the load spawned is listed, and nothing
// else is printed.
TEST(WorldRun, TheDemoMapRunsByNameAndDumpsItsActors) {
    TempDir dir;
    const WorldRunOutcome run = runWorldRun(dir, "01_NYC_TELMARIsland --frames 5 --delta 0.05 --dump");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr("Sanitizer")));
    EXPECT_THAT(run.out, ::testing::StartsWith("actor LevelInfo0 LevelInfo location="));
    EXPECT_THAT(run.out, ::testing::ContainsRegex("\nactor [A-Za-z]+[0-9]+ HalvanGameInfo location=0.000,0.000,0.000 "
                                                  "physics=0 state=None\n"));
    EXPECT_THAT(run.out, ::testing::MatchesRegex("(actor [^ ]+ [^ ]+ location=-?[0-9]+\\.[0-9]{3},-?[0-9]+\\.[0-9]{3},"
                                                 "-?[0-9]+\\.[0-9]{3} physics=[0-9]+ state=[^ \n]+\n)+"));
}

} // namespace
} // namespace hv::test
