#pragma once

#include "geometry/BspModel.h"

#include <cstddef>
#include <cstdint>

namespace hv {

// A step bound for one walk over a model's nodes. A sound tree reaches every node at most once through
// its child links and once more through a coplanar chain, so a walk that takes more steps than that is
// following a cycle of a damaged model and stops.
class NodeWalk {
public:
    explicit NodeWalk(const BspModel& model) : left_(2 * static_cast<int64_t>(model.nodes.size()) + 2) {}

    // True while steps are left; takes one.
    bool step() { return left_-- > 0; }

private:
    int64_t left_;
};

// True when `index` names a node of the model.
inline bool isNode(const BspModel& model, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < model.nodes.size();
}

// Signed distance of p from a node's plane.
inline float planeDistance(const Plane& plane, const Vector& p) {
    return plane.x * p.x + plane.y * p.y + plane.z * p.z - plane.w;
}

inline Vector planeNormal(const Plane& plane) { return {plane.x, plane.y, plane.z}; }

} // namespace hv
