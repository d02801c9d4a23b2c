#pragma once

#include <cstdint>

namespace hv {

// The members of an actor's PointRegion, as offsets from its start: zone actor, leaf index, zone number.
inline constexpr uint64_t regionZoneActor = 0;
inline constexpr uint64_t regionLeaf = 8;

} // namespace hv
