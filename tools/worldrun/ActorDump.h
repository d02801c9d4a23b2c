#pragma once

#include <cstdio>

namespace hv {
class World;
}

namespace hv::worldrun {

// Writes one line per live actor of the world's level, in the level's actor order:
// "actor <name> <class> location=<x>,<y>,<z> physics=<n> state=<state or None>", numbers with three
// decimals.
void dumpActors(const World& world, std::FILE* out);

} // namespace hv::worldrun
