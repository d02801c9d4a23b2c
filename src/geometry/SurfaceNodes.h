#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <span>
#include <vector>

namespace hv {

struct BspModel;
struct BspNode;

// The corners of a node's polygon into `corners`; false (nothing usable) when the polygon indexes outside
// the model's verts or points.
bool nodeCorners(const BspModel& model, const BspNode& node, std::vector<Vector>& corners);

// The nodes with a polygon of a model, grouped by the surface they belong to, each group in node order.
// Built once, it spares a scan of every node for every surface. The index reflects the nodes as they were
// when it was made.
class SurfaceNodes {
public:
    explicit SurfaceNodes(const BspModel& model);

    // The nodes of surface `surf`; none for an index out of range.
    std::span<const int32_t> of(int32_t surf) const;

private:
    std::vector<int32_t> start_; // group of surface s: nodes_[start_[s] .. start_[s + 1])
    std::vector<int32_t> nodes_;
};

} // namespace hv
