#pragma once

// The editor program run as a child process in a directory of its own, with HOME and the user data
// directory inside it.
#include "support/TempDir.h"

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
// The child runs without the leak check at exit: LeakSanitizer's thread tracer crashes (signal 11) in
// some of these runs, depending only on the process's layout (its paths and environment), and fails a
// run whose expectations all passed. Leaks stay checked in the test programs themselves.
inline ProgramOutcome runProgram(const hv::test::TempDir& dir, const std::string& env,
                                 const std::string& args) {
    std::string command = "cd '" + dir.path().string() + "' && env HOME='" + dir.path().string() +
                          "' XDG_DATA_HOME='" + (dir.path() / "data").string() +
                          "' SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + env + " '" HV_QUARNELED "' " +
                          args + " > out.txt 2> err.txt";
    int raw = std::system(command.c_str());
    ProgramOutcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = hv::test::readFile(dir.path() / "out.txt");
    outcome.err = hv::test::readFile(dir.path() / "err.txt");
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
