// Maps the user saves are found again by name, keep the content made in the same run, and may not take
// the name of a package. Every run starts in a fresh user data directory and the next reads what it left.
#include "BuildPaths.h"
#include "ProgramRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace hv::editor {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A room carved from the solid world, a texture imported from an 8-bit BMP that ImageMagick writes (32
// shades need more than four bits), and
// the texture applied to every wall; then the map saved with the given command, as MyRoom.
std::string roomWithImportedTexture(const std::string& save) {
    return " --at '0:exec cube 512 512 512' --at '0:exec csgsubtract' --at '0:exec rebuild' "
           "--at '1:exec textureimport FILE=checker.bmp PACKAGE=MyTex NAME=Checker' "
           "--at '2:exec polyselect all' --at '2:exec applytexture MyTex.Checker' "
           "--at '2:expect status applied Checker to 6 surfaces' "
           "--at '3:exec " + save + "' --at '3:expect status saved MyRoom.hv; not saved yet: MyTex' ";
}

// Opens MyRoom by name and counts the walls that carry the texture.
std::string texturedWalls() {
    return "MyRoom --at '0:state' --at '0:exec texture MyTex.Checker' --at '0:exec texusers' "
           "--at '1:state' --frames 2";
}

void writeCheckerBmp(const hv::test::TempDir& dir) {
    ASSERT_EQ(std::system(("cd '" + dir.path().string() +
                           "' && convert -size 32x32 gradient:red-blue -type Palette -compress None "
                           "BMP3:checker.bmp")
                              .c_str()),
              0);
}

TEST(UserMapsProgram, ContentSavedAfterTheMapIsFoundWhenTheMapOpensByName) {
    hv::test::TempDir dir;
    writeCheckerBmp(dir);
    const ProgramOutcome first = runProgram(
        dir, onGameDataTree,
        "--new T" + roomWithImportedTexture("saveas MyRoom") +
            "--at '4:exec savecontent MyTex' --at '4:expect status saved' --frames 5");
    ASSERT_EQ(first.status, 0) << first.err << first.out;
    EXPECT_THAT(first.out, HasSubstr("expectations: 3 passed, 0 failed")) << first.out;
    EXPECT_THAT(first.err,
                HasSubstr("warning: MyRoom.hv refers to package MyTex, which has no file yet: save MyTex too\n"));

    const ProgramOutcome second = runProgram(dir, onGameDataTree, texturedWalls());
    ASSERT_EQ(second.status, 0) << second.err << second.out;
    const std::vector<std::string> states = linesStarting(second.out, "state ");
    ASSERT_EQ(states.size(), 2u) << second.out;
    EXPECT_THAT(states[0], HasSubstr(" actors=5 ")); // the new map's four and the subtracted brush
    EXPECT_THAT(states[0], HasSubstr(" status=opened MyRoom"));
    EXPECT_THAT(states[1], HasSubstr(" status=selected 6 surfaces using Checker"));
    EXPECT_THAT(second.err, Not(HasSubstr("not found")));
}

// Without "savecontent" the save says which package is missing, and so does the next open.
TEST(UserMapsProgram, ContentNeverSavedIsNamedBySaveAndByOpen) {
    hv::test::TempDir dir;
    writeCheckerBmp(dir);
    const ProgramOutcome first =
        runProgram(dir, onGameDataTree, "--new MyRoom" + roomWithImportedTexture("save") + "--frames 4");
    ASSERT_EQ(first.status, 0) << first.err << first.out;
    EXPECT_THAT(first.out, HasSubstr("expectations: 2 passed, 0 failed")) << first.out;
    EXPECT_THAT(first.err, HasSubstr("saved MyRoom.hv; not saved yet: MyTex\n"));

    const ProgramOutcome second = runProgram(dir, onGameDataTree, texturedWalls());
    EXPECT_THAT(second.err, HasSubstr("warning: package MyTex not found for ")) << second.err;
    const std::vector<std::string> states = linesStarting(second.out, "state ");
    ASSERT_FALSE(states.empty()) << second.out;
    EXPECT_THAT(states[0], HasSubstr(" status=opened MyRoom"));
}

// Ctrl+S writes the user's copy of the map opened at start-up; the next plain start opens that copy.
TEST(UserMapsProgram, CtrlSOnTheDefaultMapIsWhatTheNextStartOpens) {
    hv::test::TempDir dir;
    const ProgramOutcome first = runProgram(
        dir, onGameDataTree,
        "--at '0:state' --at '0:exec add Light' --at '2:keydown LeftCtrl' --at '3:key S' "
        "--at '6:keyup LeftCtrl' --at '7:expect status saved 01_NYC_TELMARIsland.hv' --at '7:state' --frames 8");
    ASSERT_EQ(first.status, 0) << first.err << first.out;
    EXPECT_THAT(first.out, HasSubstr("expectations: 1 passed, 0 failed")) << first.out;
    const std::vector<std::string> edited = linesStarting(first.out, "state ");
    ASSERT_EQ(edited.size(), 2u) << first.out;

    const ProgramOutcome second = runProgram(dir, onGameDataTree, "--at '0:state' --frames 1");
    ASSERT_EQ(second.status, 0) << second.err << second.out;
    const std::vector<std::string> opened = linesStarting(second.out, "state ");
    ASSERT_EQ(opened.size(), 1u) << second.out;
    EXPECT_THAT(opened[0], HasSubstr(" status=opened 01_NYC_TELMARIsland"));
    // One actor more than the built map: the light.
    auto actors = [](const std::string& state) {
        const size_t at = state.find(" actors=") + 8;
        return std::stoi(state.substr(at, state.find(' ', at) - at));
    };
    EXPECT_EQ(actors(opened[0]), actors(edited[0]) + 1);
    EXPECT_EQ(actors(opened[0]), actors(edited[1]));
}

// A map file named like a code package: skipped at start-up with one warning, and every way of giving a
// map that name is refused, the level kept whole.
TEST(UserMapsProgram, MapNamedLikeAPackageIsSkippedAndRefused) {
    hv::test::TempDir dir;
    const std::filesystem::path saved = dir.path() / "T.hv";
    const ProgramOutcome made = runProgram(
        dir, onGameDataTree, "--new T --at '0:exec saveas " + saved.string() + "' --frames 1");
    ASSERT_EQ(made.status, 0) << made.err;
    const std::filesystem::path userMaps = dir.path() / "data" / "halvan" / "Maps";
    std::filesystem::create_directories(userMaps);
    std::filesystem::copy_file(saved, userMaps / "Engine.hv");
    std::filesystem::copy_file(saved, dir.path() / "Engine.hv");

    // After each refusal the demo map opens again with all its actors and surfaces.
    const std::string reopen = "exec open 01_NYC_TELMARIsland' --at '%:exec polyselect all' --at '%:state";
    auto step = [&](int frame, const std::string& line) {
        std::string at = std::to_string(frame);
        std::string text = "--at '" + at + ":exec " + line + "' --at '" + at + ":state' --at '" + at + ":" + reopen + "' ";
        for (size_t p = text.find('%'); p != std::string::npos; p = text.find('%'))
            text.replace(p, 1, at);
        return text;
    };
    const ProgramOutcome run = runProgram(
        dir, onGameDataTree,
        "--at '0:exec polyselect all' --at '0:state' " + step(1, "new Engine") + step(2, "saveas Engine") +
            step(3, "openfile " + (dir.path() / "Engine.hv").string()) + "--frames 4");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::string warning = "warning: map " + (userMaps / "Engine.hv").string() +
                                " skipped: package Engine is " HV_GAME_DATA_TREE "/System/Engine.q\n";
    EXPECT_THAT(run.err, HasSubstr(warning));
    EXPECT_EQ(run.err.find("warning: map "), run.err.rfind("warning: map ")) << run.err;

    const std::vector<std::string> states = linesStarting(run.out, "state ");
    ASSERT_EQ(states.size(), 7u) << run.out;
    EXPECT_THAT(states[0], HasSubstr(" status=selected "));
    const std::string whole = states[0].substr(states[0].find(" actors="));
    for (size_t i : {1u, 3u, 5u})
        EXPECT_THAT(states[i], HasSubstr(" status=\"Engine\" is the name of a package; choose another map name"));
    for (size_t i : {2u, 4u, 6u})
        EXPECT_EQ(states[i].substr(states[i].find(" actors=")), whole) << states[i];
    EXPECT_TRUE(hv::test::readFile(userMaps / "Engine.hv") == hv::test::readFile(saved));
}

} // namespace
} // namespace hv::editor
