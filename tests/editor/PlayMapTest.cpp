#include "LevelFixture.h"

#include "support/StderrCapture.h"

#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace hv::editor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// True once the child has ended, without reaping it.
bool ended(pid_t pid) {
    for (int i = 0; i < 1000; ++i) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

using PlayMap = LevelFixture;

// A stub game records its arguments and writes a line on its standard error, which must reach the
// descriptor the log capture saved (here a file standing for the terminal), not the Log window.
TEST_F(PlayMap, StartsTheGameWithTheMapAloneAndReapsOnlyItsOwnChildren) {
    const std::filesystem::path stub =
        dir.write("halvan", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" >> \"$(dirname \"$0\")/argv.txt\"\n"
                            "echo \"stub on stderr\" >&2\n");
    std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    editor->setGameProgramPath(stub);
    const std::filesystem::path map = dir.path() / "Maps" / "Deck Two.hv";

    hv::test::StderrCapture terminal;
    ASSERT_TRUE(editor->logCapture().start());
    EXPECT_TRUE(editor->playMap(map));
    EXPECT_EQ(editor->document().status(), "playing Deck Two.hv");
    ASSERT_EQ(editor->playChildren().size(), 1u);
    const pid_t first = editor->playChildren()[0];
    ASSERT_TRUE(ended(first));

    pid_t own = 0;
    char truePath[] = "/bin/true";
    char* ownArgs[] = {truePath, nullptr};
    ASSERT_EQ(posix_spawn(&own, truePath, nullptr, nullptr, ownArgs, environ), 0);
    ASSERT_TRUE(ended(own));

    ASSERT_TRUE(editor->playMap(map));
    ASSERT_EQ(editor->playChildren().size(), 1u);
    const pid_t second = editor->playChildren()[0];
    EXPECT_NE(second, first);
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), -1); // reaped by the second play
    EXPECT_EQ(waitpid(own, nullptr, 0), own);        // left for its owner
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(waitpid(second, nullptr, 0), second);

    editor->logCapture().stop();
    EXPECT_EQ(hv::test::readFile(dir.path() / "argv.txt"), "1|" + map.string() + "|1|" + map.string() + "|");
    EXPECT_THAT(terminal.text(), HasSubstr("stub on stderr\nstub on stderr\n"));
    for (const std::string& line : editor->logCapture().lines())
        EXPECT_THAT(line, Not(HasSubstr("stub")));
}

TEST_F(PlayMap, AMissingProgramCannotStart) {
    editor->setGameProgramPath(dir.path() / "no-such-game");
    EXPECT_FALSE(editor->playMap(dir.path() / "T.hv"));
    EXPECT_EQ(editor->document().status(), "cannot start " + (dir.path() / "no-such-game").string());
    EXPECT_TRUE(editor->playChildren().empty());
}

} // namespace
} // namespace hv::editor::test
