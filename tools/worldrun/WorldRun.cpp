// hv_world_run <map path> [--frames N] [--delta S] [--dump]: runs a map headless as a game host does. It
// starts the runtime as the game (not in editor mode) on the game data the editor would find, constructs
// the world, loads the map (a file is opened under its file name's stem first; a bare name is looked up in
// the game data), ticks it N times (default 1) by S seconds (default 1/60), stops early on a travel
// request ("travel to <url>" on standard output), lists the live actors with --dump, then destroys the
// world. Exit status: 0 when the map ran, 1 when it could not be loaded, 2 with the usage line for bad
// arguments.
#include "ActorDump.h"
#include "WorldRunOptions.h"

#include "core/Name.h"
#include "package/PackageRegistry.h"
#include "vm/startup/ProgramStart.h"
#include "world/World.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using namespace hv;

// The map name loadMap gets: the stem of an existing file, opened as that package first; a bare name as
// given. A path to no file is reported here, so that a map of the same name elsewhere is never run in
// its place. Empty when the map cannot be had.
std::optional<std::string> openMap(const std::string& map) {
    const fs::path path(map);
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        if (!path.has_parent_path())
            return map;
        std::fprintf(stderr, "map not found: %s\n", map.c_str());
        return std::nullopt;
    }
    const std::string stem = path.stem().string();
    std::string reason = "not a package";
    Linker* linker = nullptr;
    try {
        linker = loadPackageFile(Name(stem), path, false);
    } catch (const std::exception& failure) {
        reason = failure.what();
    }
    if (linker == nullptr) {
        std::fprintf(stderr, "cannot open %s: %s\n", map.c_str(), reason.c_str());
        return std::nullopt;
    }
    return stem;
}

// The runner's own directory, where game data beside it is looked for; empty when SDL knows none.
fs::path runnerDirectory() {
    char* base = SDL_GetBasePath();
    if (base == nullptr)
        return {};
    fs::path directory(base);
    SDL_free(base);
    return directory;
}

// The host's calls in their order; the world goes when this returns.
int runMap(const worldrun::WorldRunOptions& options) {
    startProgramRuntime(RuntimeRole::Game, runnerDirectory());
    World world;
    const std::optional<std::string> mapName = openMap(options.map);
    if (!mapName || !world.loadMap(*mapName))
        return 1;
    for (int frame = 0; frame < options.frames; ++frame) {
        world.tick(options.delta);
        if (world.travelPending) {
            std::printf("travel to %s\n", world.travelURL.c_str());
            break;
        }
    }
    if (options.dump)
        worldrun::dumpActors(world, stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<worldrun::WorldRunOptions> options = worldrun::parseWorldRunOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "%s\n", worldrun::worldRunUsage);
        return 2;
    }
    try {
        return runMap(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
}
