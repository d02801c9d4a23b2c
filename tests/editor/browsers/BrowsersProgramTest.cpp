// The browser tabs in the running editor, driven by clicks on the regions they register.
#include "BuildPaths.h"
#include "../ProgramRun.h"

#include "support/PackageBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace hv::editor {
namespace {

using ::testing::HasSubstr;

TEST(BrowsersProgram, ALightAddedFromTheClassesTab) {
    hv::test::TempDir dir;
    const ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   " --new T --width 1280 --height 720 --at '0:exec tab classes' --at 0:state "
                   "--at '2:clickview class:Light 0.5 0.5' --at '6:clickview classadd 0.5 0.5' --at 10:state "
                   "--frames 11");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> states = linesStarting(outcome.out, "state ");
    ASSERT_EQ(states.size(), 2u) << outcome.out;
    EXPECT_THAT(states[0], HasSubstr(" actors=4 "));
    EXPECT_THAT(states[1], HasSubstr(" actors=5 "));
    EXPECT_THAT(states[1], HasSubstr("selected=Light"));
}

// "Show" brings the Actors tab forward with the class as its filter; a click on the row of the light then
// selects it.
TEST(BrowsersProgram, ShowThenARowOfTheActorsTab) {
    hv::test::TempDir dir;
    const ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        " --new T --width 1280 --height 720 --at '0:exec tab classes' --at '2:clickview class:Light 0.5 0.5' "
        "--at '6:clickview classadd 0.5 0.5' --at '10:clickview classshow 0.5 0.5' --at '10:expect tab "
        "classes' "
        "--at '14:expect tab actors' --at '15:clickview actorclass:Light 0.5 0.5' --at '19:exec selectnone' "
        "--at 20:state --at '21:clickview actor:Light0 0.5 0.5' --at 25:state --frames 26");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("expectations: 2 passed, 0 failed"));
    const std::vector<std::string> states = linesStarting(outcome.out, "state ");
    ASSERT_EQ(states.size(), 2u) << outcome.out;
    EXPECT_THAT(states[0], HasSubstr("selected=None"));
    EXPECT_THAT(states[1], HasSubstr("selected=Light0 "));
    EXPECT_THAT(states[1], HasSubstr(" selection=1 "));
}

// View → Browser → Textures shows the Textures tab from the next frame on.
TEST(BrowsersProgram, TheViewMenuBringsATabForward) {
    hv::test::TempDir dir;
    const ProgramOutcome outcome =
        runProgram(dir, onGameDataTree,
                   " --new T --width 1280 --height 720 --at '1:expect tab actors' --at '1:click 348 9' "
                   "--at '4:clickview viewbrowser 0.5 0.5' --at '8:clickview viewbrowser:textures 0.5 0.5' "
                   "--at '13:expect tab textures' --frames 14");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("expectations: 2 passed, 0 failed")) << outcome.out;
}

// A texture package of one texture, laid out byte by byte, in the Textures folder of a game-data tree
// made of links to the built one: chosen in the Package combo, its thumbnail clicked and applied.
TEST(BrowsersProgram, ATexturePickedFromItsPackage) {
    hv::test::TempDir dir;
    const std::filesystem::path built = HV_GAME_DATA_TREE;
    const std::filesystem::path game = dir.mkdir("game");
    for (const auto& entry : std::filesystem::directory_iterator(built))
        if (entry.path().filename() != "Textures")
            std::filesystem::create_directory_symlink(entry.path(), game / entry.path().filename());
    hv::test::PackageLayout p;
    const int32_t engine = p.addImport("Core", "Package", 0, "Engine");
    const int32_t textureClass = p.addImport("Core", "Class", engine, "Texture");
    hv::test::PackageBytes texture;
    texture.compact(p.name("None")).u8(0);
    p.addExport(textureClass, "Tex", 0, texture.bytes());
    const std::vector<uint8_t> bytes = p.build();
    dir.write("game/Textures/One.qtx", std::string(bytes.begin(), bytes.end()));

    const ProgramOutcome outcome = runProgram(
        dir, "SDL_VIDEODRIVER=offscreen HALVAN_GAME_DATA='" + game.string() + "'",
        " --new T --width 1280 --height 720 --at '0:exec tab textures' --at '2:clickview texpackage 0.5 0.5' "
        "--at '6:clickview texpackage:One 0.5 0.5' --at '10:clickview texture:Tex 0.5 0.5' "
        "--at '14:exec applytexture' --at '14:expect status applied Tex to' --frames 15");
    ASSERT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_THAT(outcome.out, HasSubstr("expectations: 1 passed, 0 failed")) << outcome.out;
}

} // namespace
} // namespace hv::editor
