#pragma once

#include "core/Vector.h"

#include <cstdint>

namespace hv {

struct BspModel;

// Bits of the ray-test flags. Any other bit is a node flag that makes nodes carrying it transparent.
namespace LightRayFlags {
inline constexpr uint8_t Passable = 0x04;       // invisible and zone-portal nodes never block
inline constexpr uint8_t ToleratesSolid = 0x10; // a start in solid space is tolerated until open space
} // namespace LightRayFlags

// The state one traced ray shares across its walk; each light build owns its own, so two can run at once.
struct LightRayContext {
    // Set once the ray has reached a leaf of open space. Callers clear it before each top-level
    // lightRayClear.
    bool reachedOpenSpace = false;
};

// True when the segment from `from` to `to` is clear through the subtree of `node`, `outside` telling the
// state above it. The walk starts at `to` (the sample end): a sample that lies in solid space blocks its
// ray unless `flags` has ToleratesSolid, and then only once the ray has passed open space. A node blocks
// when it has a polygon and none of the node flags 0x21 or `flags` (without ToleratesSolid).
bool lightRayClear(LightRayContext& context, const BspModel& model, int32_t node, bool outside, uint8_t flags,
                   const Vector& from, const Vector& to);

} // namespace hv
