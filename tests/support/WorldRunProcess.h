#pragma once

// hv_world_run run as a child process in a test's directory, with HOME and the user data directory inside
// it and the game data the build makes. The program's path comes from the test binary's HV_WORLD_RUN.
#include "support/TempDir.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace hv::test {

struct WorldRunOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// `args` are shell words. The leak check stays on: a run must be clean under the sanitizers.
inline WorldRunOutcome runWorldRun(const TempDir& dir, const std::string& args) {
    const std::string home = dir.path().string();
    const std::string command = "cd '" + home + "' && env HOME='" + home + "' XDG_DATA_HOME='" + home +
                                "/data' HALVAN_GAME_DATA='" HV_GAME_DATA_TREE "' SDL_AUDIODRIVER=dummy "
                                "ASAN_OPTIONS=detect_leaks=1 '" HV_WORLD_RUN "' " +
                                args + " > run-out.txt 2> run-err.txt";
    const int raw = std::system(command.c_str());
    WorldRunOutcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = readFile(dir.path() / "run-out.txt");
    outcome.err = readFile(dir.path() / "run-err.txt");
    return outcome;
}

} // namespace hv::test
