#pragma once

// The editor program run as a child process in a directory of its own, with HOME and the user data
// directory inside it.
#include "BuildPaths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace hv::editor {

struct ProgramOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs quarneled in the directory with the given environment assignments and arguments (shell words).
// A report of the sanitizers on the child's standard error (a leak found at exit among them) fails the
// test, whatever status the run is expected to end with: the sanitizers' exit status is 1, the status
// of a run with a failed expectation.
inline ProgramOutcome runProgram(const hv::test::TempDir& dir, const std::string& env,
                                 const std::string& args) {
    std::string command = "cd '" + dir.path().string() + "' && env HOME='" + dir.path().string() +
                          "' XDG_DATA_HOME='" + (dir.path() / "data").string() +
                          "' SDL_AUDIODRIVER=dummy " + env + " '" HV_QUARNELED "' " + args +
                          " > out.txt 2> err.txt";
    int raw = std::system(command.c_str());
    ProgramOutcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = hv::test::readFile(dir.path() / "out.txt");
    outcome.err = hv::test::readFile(dir.path() / "err.txt");
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "LeakSanitizer has encountered",
                               "runtime error:"})
        EXPECT_EQ(outcome.err.find(report), std::string::npos) << outcome.err;
    return outcome;
}

// The lines of a run's output that start with the prefix ("expect ", "state "), in order.
inline std::vector<std::string> linesStarting(const std::string& out, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// The hidden display and the game data the build makes.
inline const std::string onGameDataTree =
    "SDL_VIDEODRIVER=offscreen HALVAN_GAME_DATA='" HV_GAME_DATA_TREE "'";

} // namespace hv::editor
