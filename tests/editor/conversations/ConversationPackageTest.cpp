// "davizoz package" on a mod package that the game-data compiler built from a class script importing a
// conversation file below a folder: the file is exported as the script spells it and opened again.
#include "BuildPaths.h"
#include "../ProgramRun.h"

#include "conversation/ConEdits.h"
#include "conversation/ConFileFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace hv::editor {
namespace {

namespace fs = std::filesystem;

// The game-data compiler the build makes beside the program.
const fs::path gameDataCompiler =
    fs::path(HV_QUARNELED).parent_path().parent_path() / "tools" / "hv_gamedata_compile";

// Builds a small game folder, compiles a mod package from it with the real compiler, then runs the
// program on that folder and reads the exported file back. The steps depend on each other, so an
// ASSERT stops the test at the first one that fails.
TEST(ConversationPackage, OpensTheFileTheExportWrote) {
    hv::test::TempDir dir;
    const fs::path game = dir.path() / "Game";
    fs::create_directories(game / "System");
    // A copy is used because the compile writes MyModText.q into this System folder, and the
    // source tree must stay unchanged.
    for (const auto& entry : fs::directory_iterator(fs::path(HV_GAME_DATA_TREE) / "System"))
        fs::copy_file(entry.path(), game / "System" / entry.path().filename());
    for (const char* folder : {"Maps", "Textures"})
        fs::create_directories(game / folder);

    compiler::ConFile file;
    file.audioPackageName = "Mod";
    // The reference is finished with before the second addConversation, which may move the
    // conversations already stored.
    compiler::ConConversation& talk = file.addConversation("Greeting", "Paul");
    talk.events.insert(talk.events.begin(), compiler::makeConEvent(0));
    talk.events[0].speech = "Hello";
    file.addConversation("Farewell", "Paul");
    ASSERT_TRUE(compiler::saveConFile(game / "MyMod" / "Convos" / "MyConversations.con", file));
    dir.write(
        "Game/MyMod/Classes/MyTalks.qc",
        "class MyTalks expands Object;\n#exec CONVERSATION IMPORT FILE=\"Convos\\MyConversations.con\"\n");
    const fs::path log = dir.path() / "compile.log";
    // The shell runs this line, so the paths stand in single quotes. The compile gets its own data
    // folder, apart from the one the program uses below, and its output goes to a log that is
    // printed if it fails.
    ASSERT_EQ(
        std::system(("env XDG_DATA_HOME='" + (dir.path() / "compile-data").string() + "' '" +
                     gameDataCompiler.string() + "' '" + game.string() + "' '" + game.string() +
                     "' MyMod Engine Fire Extension RidAru HalvanText Halvan > '" + log.string() + "' 2>&1")
                        .c_str()),
        0)
        << hv::test::readFile(log);
    ASSERT_TRUE(fs::exists(game / "System" / "MyModText.q")) << hv::test::readFile(log);

    // The path is typed in lower case, unlike the import line, to show that the lookup ignores
    // case. The export runs at frame 1 and its status is checked at frame 2.
    ProgramOutcome outcome =
        runProgram(dir, "SDL_VIDEODRIVER=offscreen HALVAN_GAME_DATA='" + game.string() + "'",
                   "--new T --at '1:exec davizoz package MyMod convos\\myconversations.con' "
                   "--at '2:expect status loaded 2 conversations from MyConversations.con' --frames 3");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("expectations: 1 passed, 0 failed"), std::string::npos) << outcome.out;
    compiler::ConFile exported;
    // The path uses the script's spelling, Convos and MyConversations.con, so on a case-sensitive
    // file system an export under the typed spelling would not be found.
    ASSERT_TRUE(compiler::loadConFile(
        dir.path() / "data" / "halvan" / "DavIzoz" / "MyMod" / "Convos" / "MyConversations.con", exported));
    ASSERT_EQ(exported.conversations.size(), 2u);
    EXPECT_EQ(exported.conversations[0].conName, "Greeting");
    EXPECT_EQ(exported.conversations[0].events.at(0).speech, "Hello");
}

} // namespace
} // namespace hv::editor
