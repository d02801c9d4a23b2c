// The editor program run as a child process on the hidden display, as automated runs use it.
#include "BuildPaths.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::editor {
namespace {

using Outcome = ProgramOutcome;
const std::string onTree = onGameDataTree;

TEST(Program, RunsFramesOnTheOwnGameData) {
    hv::test::TempDir dir;
    Outcome outcome = runProgram(dir, onTree, "--frames 5 --width 320 --height 200");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err.find("error:"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, ""); // no expectation ran, so no summary
}

// Each set-up failure prints its message and ends at once, before any editor output.
TEST(Program, SetUpFailures) {
    struct Case {
        const char* env;
        const char* messagePrefix;
    };
    const Case cases[] = {
        {"SDL_VIDEODRIVER=nosuch", "SDL_Init failed: "},
        // Mesa then offers no 3.3 core context.
        {"SDL_VIDEODRIVER=offscreen MESA_GL_VERSION_OVERRIDE=3.1", "failed to create OpenGL 3.3 context\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        hv::test::TempDir dir;
        Outcome outcome = runProgram(dir, c.env, "--frames 1");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err.rfind(c.messagePrefix, 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

// A first map that does not open and a selection that fails are told on standard error; the run goes on
// and ends normally.
TEST(Program, StartUpFailuresThatDoNotEndTheRunArePrinted) {
    hv::test::TempDir dir;
    Outcome outcome = runProgram(dir, onTree, "Nowhere --select Nothing0 --frames 2");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("warning: no map opened: map not found: Nowhere\n"), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("warning: --select Nothing0: "), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
}

TEST(Program, GameDataWithoutMapsIsAnError) {
    hv::test::TempDir dir;
    dir.mkdir("root/Textures");
    std::filesystem::copy(std::filesystem::path(HV_GAME_DATA_TREE) / "System", dir.path() / "root" / "System",
                          std::filesystem::copy_options::recursive);
    Outcome outcome = runProgram(dir, "SDL_VIDEODRIVER=offscreen HALVAN_GAME_DATA=root", "--frames 2");
    EXPECT_EQ(outcome.status, 1);
    size_t line = outcome.err.find("error: ");
    ASSERT_NE(line, std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("Maps", line), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
}

} // namespace
} // namespace hv::editor
