// A travel request made by script in a map the editor saved, run headless by hv_world_run: the game's
// Login puts the player at the player start, and an actor of a class loaded into the editor from a file
// asks that player to travel on its first tick. The request reaches the runner's "travel to" line only
// when the pawn has a player, that is when the login ran.
#include "ProgramRun.h"

#include "support/WorldRunProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace hv::editor {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(TravelProgram, AScriptTravelRequestStopsTheRun) {
    hv::test::TempDir dir;
    const std::string source = dir.write("Travel/Classes/Traveller.qc",
                                         "class Traveller expands Actor;\n"
                                         "\n"
                                         "event Tick(float DeltaTime)\n"
                                         "{\n"
                                         "\tlocal PlayerPawn Player;\n"
                                         "\n"
                                         "\tPlayer = PlayerPawn(GetPlayerPawn());\n"
                                         "\tif (Player != None)\n"
                                         "\t\tPlayer.ClientTravel(\"Elsewhere#Door?Name=Ann\", 0, false);\n"
                                         "}\n")
                                   .string();
    // The class is compiled and its package saved in one run; the next run places it. (A map saved in the
    // run that compiled the class cannot refer to it yet: the package has no file the map could name.)
    const ProgramOutcome compiled =
        runProgram(dir, onGameDataTree,
                   "--new Trip --at '0:exec loadclass " + source + "' --at '1:exec savepackage Travel' "
                   "--at '1:expect status Saved' --frames 2 --width 640 --height 400");
    ASSERT_EQ(compiled.status, 0) << compiled.out << compiled.err;
    ASSERT_THAT(compiled.out, HasSubstr("expectations: 1 passed, 0 failed\n")) << compiled.out << compiled.err;

    const std::string map = (dir.path() / "Trip.hv").string();
    const std::string lines[] = {
        "brushbuild CubeBuilder Breadth=512 Width=512 Height=256",
        "builder",
        "moveto 0 0 128",
        "csgsubtract",
        "select PlayerStart0",
        "moveto 0 0 64",
        "add Travel.Traveller",
        "moveto 128 0 64",
        "rebuild",
        "saveas " + map,
    };
    std::string args = "--new Trip";
    int frame = 0;
    for (const std::string& line : lines)
        args += " --at '" + std::to_string(frame++) + ":exec " + line + "'";
    args += " --at '6:expect status added Traveller0' --at '" + std::to_string(frame - 1) +
            ":expect status saved Trip.hv'";
    args += " --frames " + std::to_string(frame) + " --width 640 --height 400";
    const ProgramOutcome built = runProgram(dir, onGameDataTree, args);
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    ASSERT_THAT(built.out, HasSubstr("expectations: 2 passed, 0 failed\n")) << built.out << built.err;

    const hv::test::WorldRunOutcome run = hv::test::runWorldRun(dir, "'" + map + "' --frames 30 --dump");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr("Sanitizer"))) << run.err;
    // The first tick asks, and the run stops after it; the player is at the player start.
    EXPECT_THAT(run.out, ::testing::StartsWith("travel to Elsewhere#Door?Name=Ann\nactor LevelInfo0 ")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("\nactor Traveller0 Traveller location=128.000,0.000,64.000 ")) << run.out;
    EXPECT_THAT(run.out, ::testing::ContainsRegex("\nactor RKHollisMale[0-9]+ RKHollisMale location=0.000,0.000,"))
        << run.out;
}

} // namespace
} // namespace hv::editor
