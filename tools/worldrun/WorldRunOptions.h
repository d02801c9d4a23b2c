#pragma once

#include <optional>
#include <string>

namespace hv::worldrun {

// What hv_world_run was asked to do.
struct WorldRunOptions {
    std::string map;                  // a map file path or a map name
    int frames = 1;                   // ticks to run, 1 or more
    float delta = 1.0f / 60.0f;       // seconds a tick, above 0
    bool dump = false;                // list the live actors at the end
};

inline constexpr const char* worldRunUsage = "usage: hv_world_run <map path> [--frames N] [--delta S] [--dump]";

// Reads the arguments after the program name. Nothing is read leniently: no map, a second map, an
// unknown option, an option without its value, or a value that is not wholly a number in range gives
// nothing.
std::optional<WorldRunOptions> parseWorldRunOptions(int argc, const char* const* argv);

} // namespace hv::worldrun
