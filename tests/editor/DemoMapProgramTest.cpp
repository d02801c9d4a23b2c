// The editor program started on the built tree without naming a map: it opens the demo map, textured and
// lit, and installed game data with a map of that name comes first.
#include "BuildPaths.h"
#include "ProgramRun.h"
#include "ShotPixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace hv::editor {
namespace {

namespace fs = std::filesystem;

// A part of the maximised 3D pane of the default 1600 by 900 window, clear of its toolbar and of
// the columns beside it.
const std::string paneCrop = "500x400+550+300";

size_t distinctColours(const fs::path& shot) {
    return std::stoul("0" + commandOutput("convert '" + shot.string() + "' -crop " + paneCrop +
                                          " +repage -format %k info: 2>/dev/null"));
}

// The pixels of the crop that differ between two shots (ImageMagick's absolute error count).
size_t differingPixels(const fs::path& a, const fs::path& b) {
    auto cropped = [](const fs::path& shot) {
        return " \\( '" + shot.string() + "' -crop " + paneCrop + " +repage \\)";
    };
    return std::stoul("0" + commandOutput("compare -metric AE" + cropped(a) + cropped(b) + " null: 2>&1"));
}

TEST(DemoMapProgram, OpensTheDemoMapTexturedAndLitWhenNoMapIsNamed) {
    hv::test::TempDir dir;
    const fs::path textured = dir.path() / "textured.bmp";
    const fs::path unlit = dir.path() / "unlit.bmp";
    const fs::path lighting = dir.path() / "lighting.bmp";
    const ProgramOutcome run = runProgram(
        dir, onGameDataTree,
        "--at '0:expect status opened 01_NYC_TELMARIsland' --at '1:exec mapcheck' "
        "--at '1:expect status map check: 0 errors, 0 warnings' --at '2:exec maximize 3' "
        "--at '6:shot " +
            textured.string() + "' --at '7:exec viewmode 3 unlit' --at '10:shot " + unlit.string() +
            "' --at '11:exec viewmode 3 lighting' --at '14:shot " + lighting.string() + "' --frames 15");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("expectations: 2 passed, 0 failed"), std::string::npos) << run.out;

    for (const fs::path& shot : {textured, unlit, lighting})
        EXPECT_GE(distinctColours(shot), 32u) << shot.filename();
    // The lightmaps count in Textured, the textures too.
    EXPECT_GT(differingPixels(textured, unlit), 10000u);
    EXPECT_GT(differingPixels(textured, lighting), 10000u);
}

TEST(DemoMapProgram, BuildsAndTexturesWithTheTreesBuildersAndTextures) {
    hv::test::TempDir dir;
    const ProgramOutcome run = runProgram(
        dir, onGameDataTree,
        "--at '0:exec brushbuild CubeBuilder' --at '0:expect status built CubeBuilder' "
        "--at '1:exec texture DemoTextures.Bricks' --at '1:exec csgadd' --at '1:expect status created' "
        "--frames 2");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("expectations: 2 passed, 0 failed"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("exec failed"), std::string::npos) << run.err;
}

// The actor count of a run's first state line; -1 without one.
int stateActors(const std::string& out) {
    const size_t at = out.find(" actors=");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 8);
}

// A copy of the tree whose default map is another map: a start naming no map opens the copy's; a new map
// and a named map file open as they always did.
TEST(DemoMapProgram, InstalledGameDataOpensItsOwnMapOfTheDefaultName) {
    hv::test::TempDir dir;
    const fs::path installed = dir.path() / "installed";
    fs::copy(HV_GAME_DATA_TREE, installed, fs::copy_options::recursive);
    const fs::path ownMap = installed / "Maps" / "01_NYC_TELMARIsland.hv";
    const std::string onInstalled = "SDL_VIDEODRIVER=offscreen HALVAN_GAME_DATA='" + installed.string() + "'";
    fs::remove(ownMap);
    const ProgramOutcome made =
        runProgram(dir, onInstalled,
                   "--new Other --at '0:exec addat Light 0 0 64' --at '0:exec saveas " + ownMap.string() +
                       "' --frames 1");
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    ASSERT_TRUE(fs::exists(ownMap));

    // A new map holds the LevelInfo, the builder brush, the game's LevelInfo and a PlayerStart; the one
    // saved above a Light more; the demo map many more.
    const ProgramOutcome opened = runProgram(dir, onInstalled, "--at 0:state --frames 1");
    EXPECT_EQ(stateActors(opened.out), 5) << opened.out;
    EXPECT_NE(opened.out.find("status=opened 01_NYC_TELMARIsland"), std::string::npos) << opened.out;

    const ProgramOutcome fresh = runProgram(dir, onInstalled, "--new T --at 0:state --frames 1");
    EXPECT_EQ(stateActors(fresh.out), 4) << fresh.out;

    const ProgramOutcome named =
        runProgram(dir, onInstalled,
                   "'" + (fs::path(HV_GAME_DATA_TREE) / "Maps" / "01_NYC_TELMARIsland.hv").string() +
                       "' --at 0:state --at '0:expect status opened' --frames 1");
    EXPECT_NE(named.out.find("expectations: 1 passed, 0 failed"), std::string::npos) << named.out;
    EXPECT_GT(stateActors(named.out), 5) << named.out;
}

} // namespace
} // namespace hv::editor
