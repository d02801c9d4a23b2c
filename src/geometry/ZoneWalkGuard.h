#pragma once

#include "geometry/BspModel.h"
#include "geometry/ZoneBuildContext.h"

namespace hv {

// Counts the recursion depth of the zone walks. A walk down a sound tree nests at most a few levels per
// node (a descent, a halving, a change of phase), so a deeper nesting is a damaged tree and the walk
// stops there rather than exhausting the stack.
class ZoneWalkGuard {
public:
    explicit ZoneWalkGuard(ZoneBuildContext& context) : context_(context) { ++context_.depth; }
    ~ZoneWalkGuard() { --context_.depth; }
    ZoneWalkGuard(const ZoneWalkGuard&) = delete;
    ZoneWalkGuard& operator=(const ZoneWalkGuard&) = delete;

    bool entered() const {
        return static_cast<size_t>(context_.depth) <= 4 * context_.model.nodes.size() + 64;
    }

private:
    ZoneBuildContext& context_;
};

} // namespace hv
