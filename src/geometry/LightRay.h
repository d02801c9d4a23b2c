#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;

// Bits of the ray-test flags. Any other bit is a node flag that makes nodes carrying it transparent.
namespace LightRayFlags {
inline constexpr uint8_t Passable = 0x04;       // invisible and zone-portal nodes never block
inline constexpr uint8_t ToleratesSolid = 0x10; // a start in solid space is tolerated until open space
} // namespace LightRayFlags

// A piece of a segment still to walk: [from, to] below `node`, `outside` the state above it.
struct LightRayPiece {
    int32_t node;
    bool outside;
    Vector from;
    Vector to;
};

// The state one traced ray shares across its walk, and the walk's scratch. Each thread tracing rays owns
// one and uses it for ray after ray, so builds and their worker threads share nothing.
struct LightRayContext {
    // Set once the ray has reached a leaf of open space. Callers clear it before each top-level
    // lightRayClear.
    bool reachedOpenSpace = false;
    // The pieces on the `from` side of each crossing, waiting while the piece nearer `to` is walked first.
    // Kept from ray to ray: a build traces millions of them.
    std::vector<LightRayPiece> pending;
};

// True when the segment from `from` to `to` is clear through the subtree of `node`, `outside` telling the
// state above it. The walk starts at `to` (the sample end): a sample that lies in solid space blocks its
// ray unless `flags` has ToleratesSolid, and then only once the ray has passed open space. A node blocks
// when it has a polygon and none of the node flags 0x21 or `flags` (without ToleratesSolid).
bool lightRayClear(LightRayContext& context, const BspModel& model, int32_t node, bool outside, uint8_t flags,
                   const Vector& from, const Vector& to);

} // namespace hv
