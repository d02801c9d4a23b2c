// A canonical conversation file, written by a standard-library Python writer with its audio tree, compiled
// into a mod package by the game-data compiler and exported again in a process of its own, comes back byte
// for byte, and so does every recording.
#include "BuildPaths.h"
#include "conversation/ConCompile.h"
#include "package/ObjectSystem.h"
#include "support/TempDir.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hv::compiler::test {
namespace {

namespace fs = std::filesystem;

// Takes a conversation file through the compiler and out again and compares the bytes. The parent
// test lays out a game folder, runs the writer and the compiler as commands, and then starts this
// same test binary with an environment variable that names the folder. The child test exports from
// there and leaves files.txt and the exported tree for the parent to check. Without the variable
// the child skips itself.
constexpr const char* childVariable = "HV_CON_ROUNDTRIP_GAME";
const char* const canonicalWriter = HV_TEST_DATA_DIR "/tools/conversation/con_canonical.py";

// The command goes through a shell, so callers must quote their paths. Zero means that it ran and
// succeeded.
int run(const std::string& command) {
    return std::system(command.c_str());
}

TEST(ConExportRoundTrip, ACompiledFileExportsToTheSameBytesInAnotherProcess) {
    hv::test::FakeHome home;
    hv::test::TempDir dir;
    const fs::path game = dir.path() / "Game";
    fs::create_directories(game / "System");
    fs::create_directories(game / "Maps");
    fs::create_directories(game / "Textures");
    // The compiler puts its package into System, so it gets a copy and leaves the shared data tree
    // unchanged.
    for (const auto& entry : fs::directory_iterator(fs::path(HV_GAME_DATA_TREE) / "System"))
        fs::copy_file(entry.path(), game / "System" / entry.path().filename());
    const fs::path sources = game / "HalvanConversations";
    ASSERT_EQ(run("python3 '" + std::string(canonicalWriter) + "' '" + sources.string() + "'"), 0);
    dir.write("Game/HalvanConversations/Classes/Talks.qc",
              "class Talks expands Object;\n#exec CONVERSATION IMPORT FILE=\"Canon.con\"\n");

    const std::string log = (dir.path() / "compile.log").string();
    ASSERT_EQ(run("'" HV_GAMEDATA_COMPILE "' '" + game.string() + "' '" + game.string() +
                  "' HalvanConversations Engine Fire Extension RidAru HalvanText Halvan > '" + log + "' 2>&1"),
              0)
        << hv::test::readFile(log);
    ASSERT_TRUE(fs::exists(game / "System" / "HalvanConText.q")) << hv::test::readFile(log);

    const std::string childLog = (dir.path() / "child.log").string();
    // The assignment before the command sets the variable for the child alone. /proc/self/exe is
    // the running test binary on Linux, and the filter matches just the child's suite, so the
    // parent can't start itself again.
    ASSERT_EQ(run(std::string(childVariable) + "='" + game.string() + "' '" +
                  fs::read_symlink("/proc/self/exe").string() +
                  "' --gtest_filter=ConExportRoundTripChild.* > '" + childLog + "' 2>&1"),
              0)
        << hv::test::readFile(childLog);
    // A skipped child also exits with 0, so this file is the proof that the export ran. It holds
    // the name as the script spells it, not the canon.con the child asks for.
    EXPECT_EQ(hv::test::readFile(game / "files.txt"), "Canon.con\n");

    const fs::path exported = game / "Out" / "HalvanConversations";
    EXPECT_EQ(hv::test::readFile(exported / "Canon.con"), hv::test::readFile(sources / "Canon.con"));
    size_t recordings = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources / "Audio")) {
        if (!entry.is_regular_file())
            continue;
        ++recordings;
        const fs::path copy = exported / fs::relative(entry.path(), sources);
        EXPECT_EQ(run("cmp -s '" + entry.path().string() + "' '" + copy.string() + "'"), 0) << copy;
    }
    // The fixed count keeps the loop above from passing on an empty folder, and the count below
    // catches exported recordings that have no source.
    EXPECT_EQ(recordings, 7u);
    size_t written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(exported / "Audio"))
        written += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(written, recordings);
}

TEST(ConExportRoundTripChild, ExportsWhatTheParentCompiled) {
    const char* game = std::getenv(childVariable);
    if (!game)
        GTEST_SKIP() << "run by ConExportRoundTrip";
    setEditorMode(true);
    startRuntime(game);
    std::vector<std::string> messages;
    // The scripts write Canon.con; the name is matched ignoring case.
    EXPECT_TRUE(exportPackageConFile("HalvanConversations", "canon.con", fs::path(game) / "Out" / "HalvanConversations",
                                     messages));
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
    std::ofstream files(fs::path(game) / "files.txt");
    for (const std::string& file : packageConversationFiles("HalvanConversations"))
        files << file << '\n';
}

} // namespace
} // namespace hv::compiler::test
