/*
 * Reads node polygons out of a model's pools and indexes the nodes by surface. The index is a
 * counting sort: one pass sizes the groups, a second places the node indices, and of() hands out
 * views into the result, which stay valid only as long as the SurfaceNodes object.
 */
#include "geometry/SurfaceNodes.h"

#include "geometry/BspModel.h"

namespace hv {

namespace {

bool indexed(const BspModel& model, const BspNode& node) {
    return node.vertexCount != 0 && node.surf >= 0 && static_cast<size_t>(node.surf) < model.surfs.size();
}

} // namespace

bool nodeCorners(const BspModel& model, const BspNode& node, std::vector<Vector>& corners) {
    corners.clear();
    const auto first = static_cast<size_t>(node.firstVert);
    // The sign is tested as well because the cast turns a negative firstVert into a huge number
    // whose sum could wrap around.
    if (node.firstVert < 0 || first + node.vertexCount > model.verts.size())
        return false;
    for (size_t k = 0; k < node.vertexCount; ++k) {
        const int32_t point = model.verts[first + k].pointIndex;
        if (point < 0 || static_cast<size_t>(point) >= model.points.size())
            return false;
        corners.push_back(model.points[static_cast<size_t>(point)]);
    }
    return true;
}

// Counts go one slot late so that the running sum yields group starts: with three surfaces and
// nodes on 0, 2 and 2, start_ goes from 0,1,0,2 to 0,1,1,3.
SurfaceNodes::SurfaceNodes(const BspModel& model) : start_(model.surfs.size() + 1, 0) {
    for (const BspNode& node : model.nodes)
        if (indexed(model, node))
            ++start_[static_cast<size_t>(node.surf) + 1];
    for (size_t s = 1; s < start_.size(); ++s)
        start_[s] += start_[s - 1];
    nodes_.resize(static_cast<size_t>(start_.back()));
    std::vector<int32_t> next(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const BspNode& node = model.nodes[i];
        if (indexed(model, node))
            nodes_[static_cast<size_t>(next[static_cast<size_t>(node.surf)]++)] = static_cast<int32_t>(i);
    }
}

std::span<const int32_t> SurfaceNodes::of(int32_t surf) const {
    if (surf < 0 || static_cast<size_t>(surf) + 1 >= start_.size())
        return {};
    const auto first = static_cast<size_t>(start_[static_cast<size_t>(surf)]);
    const auto last = static_cast<size_t>(start_[static_cast<size_t>(surf) + 1]);
    return std::span<const int32_t>(nodes_).subspan(first, last - first);
}

} // namespace hv
