#include "brush/ShapeCornerTree.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace hv::shapetri {

ShapeCornerTree::ShapeCornerTree(const std::vector<ShapePoint>& points, const std::vector<uint64_t>& order)
    : order_(order.size()), slot_(order.size()), points_(order.size()), slotLive_(order.size(), 1) {
    // Built on the points in corner order, which then become the points in tree order.
    for (size_t k = 0; k < order.size(); ++k)
        points_[k] = points[order[k]];
    std::iota(order_.begin(), order_.end(), 0u);
    nodes_.reserve(2 * (order.size() / leafSize + 1));
    build(0, static_cast<uint32_t>(order.size()));
    for (uint32_t s = 0; s < order_.size(); ++s)
        slot_[order_[s]] = s;
    const std::vector<ShapePoint> byCorner = std::move(points_);
    points_.resize(byCorner.size());
    for (uint32_t s = 0; s < order_.size(); ++s)
        points_[s] = byCorner[order_[s]];
}

uint32_t ShapeCornerTree::build(uint32_t begin, uint32_t end) {
    const std::vector<ShapePoint>& points = points_;
    const auto index = static_cast<uint32_t>(nodes_.size());
    Node node{INFINITY, INFINITY, -INFINITY, -INFINITY, begin, end, leaf, end - begin};
    for (uint32_t s = begin; s < end; ++s) {
        const ShapePoint& p = points[order_[s]];
        node.x0 = std::min(node.x0, p.x);
        node.y0 = std::min(node.y0, p.y);
        node.x1 = std::max(node.x1, p.x);
        node.y1 = std::max(node.y1, p.y);
    }
    nodes_.push_back(node);
    if (end - begin <= leafSize)
        return index;
    const uint32_t mid = begin + (end - begin) / 2;
    const bool alongX = node.x1 - node.x0 >= node.y1 - node.y0;
    std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                     [&](uint32_t a, uint32_t b) {
                         const ShapePoint &pa = points[a], &pb = points[b];
                         return alongX ? (pa.x < pb.x || (pa.x == pb.x && a < b))
                                       : (pa.y < pb.y || (pa.y == pb.y && a < b));
                     });
    build(begin, mid);
    const uint32_t right = build(mid, end);
    nodes_[index].right = right;
    return index;
}

void ShapeCornerTree::remove(uint32_t k) {
    const uint32_t s = slot_[k];
    slotLive_[s] = 0;
    uint32_t at = 0;
    for (;;) {
        Node& node = nodes_[at];
        --node.live;
        if (node.right == leaf)
            return;
        at = s < nodes_[node.right].begin ? at + 1 : node.right;
    }
}

// An edge's cross product is linear in q, so its largest value over a box is at one of the box's corners.
// What rounding can add to that value and to the value at any point of a box is below 1e-12 of the bound
// |dx|·|y − u.y| + |dy|·|x − u.x| taken over the whole tree's box, which every box walked lies in.
ShapeCornerTree::Region ShapeCornerTree::prepare(const ShapePoint (&edges)[3][2], double tolerance, double x0,
                                                 double y0, double x1, double y1) const {
    const Node& all = nodes_.front();
    Region region{};
    for (int e = 0; e < 3; ++e) {
        const ShapePoint& u = edges[e][0];
        region.ux[e] = u.x;
        region.uy[e] = u.y;
        region.dx[e] = edges[e][1].x - u.x;
        region.dy[e] = edges[e][1].y - u.y;
        const double bound = std::fabs(region.dx[e]) * std::max(std::fabs(all.y0 - u.y), std::fabs(all.y1 - u.y)) +
                             std::fabs(region.dy[e]) * std::max(std::fabs(all.x0 - u.x), std::fabs(all.x1 - u.x));
        region.least[e] = -tolerance - 1e-12 * bound;
    }
    region.x0 = x0;
    region.y0 = y0;
    region.x1 = x1;
    region.y1 = y1;
    return region;
}

// False when the node's box misses the region's box or lies wholly beyond one edge.
bool ShapeCornerTree::Region::mayHold(const Node& node) const {
    if (node.x0 > x1 || node.x1 < x0 || node.y0 > y1 || node.y1 < y0)
        return false;
    for (int e = 0; e < 3; ++e) {
        const double cx = dy[e] > 0 ? node.x0 : node.x1;
        const double cy = dx[e] > 0 ? node.y1 : node.y0;
        if (dx[e] * (cy - uy[e]) - dy[e] * (cx - ux[e]) < least[e])
            return false;
    }
    return true;
}

} // namespace hv::shapetri
