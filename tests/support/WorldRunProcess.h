#pragma once

// hv_world_run run as a child process in a test's directory, with HOME and the user data directory inside
// it and the game data the build makes. The program's path is the build's HV_WORLD_RUN.
#include "BuildPaths.h"
#include "support/TempDir.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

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

// One line of --dump: "actor <name> <class> location=x,y,z physics=n state=<state>".
struct DumpedActor {
    std::string name;
    std::string cls;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int physics = -1;
    std::string state;
};

// The actors of a run's --dump lines, in order; a line that does not read whole gives an empty record.
inline std::vector<DumpedActor> readDump(const std::string& out) {
    std::vector<DumpedActor> actors;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("actor ", 0) != 0)
            continue;
        DumpedActor actor;
        char name[128] = {};
        char cls[128] = {};
        char state[128] = {};
        if (std::sscanf(line.c_str(), "actor %127s %127s location=%f,%f,%f physics=%d state=%127s", name, cls,
                        &actor.x, &actor.y, &actor.z, &actor.physics, state) == 7) {
            actor.name = name;
            actor.cls = cls;
            actor.state = state;
        }
        actors.push_back(actor);
    }
    return actors;
}

inline const DumpedActor* firstOfClass(const std::vector<DumpedActor>& actors, const std::string& cls) {
    for (const DumpedActor& actor : actors)
        if (actor.cls == cls)
            return &actor;
    return nullptr;
}

} // namespace hv::test
