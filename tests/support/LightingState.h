#pragma once

#include <string>

namespace hv {
class ULevel;
}

namespace hv::test {

// Everything the static light build writes, as text: the lightmap records, light bits and light lists of
// the level's model and of every actor's brush model, the surfaces' record indices, the brush polys'
// record indices, and each actor's property block. Equal texts mean equal builds, byte for byte.
std::string lightingState(const ULevel& level);

} // namespace hv::test
