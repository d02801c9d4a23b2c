#include "brush/ShapeCornerTree.h"

#include <algorithm>
#include <cmath>

namespace hv::shapetri {

ShapeCornerTree::ShapeCornerTree(const std::vector<ShapePoint>& points, const std::vector<uint64_t>& order)
    : points_(order.size()), slotLive_(order.size(), 1) {
    for (size_t k = 0; k < order.size(); ++k)
        points_[k] = points[order[k]];
    nodes_.reserve(2 * (order.size() / leafSize + 1));
    parent_.reserve(nodes_.capacity());
    leafOf_.resize(order.size());
    build(0, static_cast<uint32_t>(order.size()));
    frameClearBoxes();
}

uint32_t ShapeCornerTree::build(uint32_t begin, uint32_t end) {
    const auto index = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back({INFINITY, INFINITY, -INFINITY, -INFINITY, begin, end, leaf, end - begin});
    parent_.push_back(0);
    if (end - begin <= leafSize) {
        Node& node = nodes_[index];
        for (uint32_t k = begin; k < end; ++k) {
            const ShapePoint& p = points_[k];
            node.x0 = std::min(node.x0, p.x);
            node.y0 = std::min(node.y0, p.y);
            node.x1 = std::max(node.x1, p.x);
            node.y1 = std::max(node.y1, p.y);
        }
        std::fill(leafOf_.begin() + begin, leafOf_.begin() + end, index);
        return index;
    }
    const uint32_t mid = begin + (end - begin) / 2;
    build(begin, mid);
    const uint32_t right = build(mid, end);
    const Node& first = nodes_[index + 1];
    const Node& second = nodes_[right];
    Node& node = nodes_[index];
    node.x0 = std::min(first.x0, second.x0);
    node.y0 = std::min(first.y0, second.y0);
    node.x1 = std::max(first.x1, second.x1);
    node.y1 = std::max(first.y1, second.y1);
    node.right = right;
    parent_[index + 1] = index;
    parent_[right] = index;
    return index;
}

// Parents come before their children in nodes_. A child's clear box is its parent's, cut short of the other
// child's box on one side, where every corner of the other child lies at or beyond the cut: the side where
// the two boxes lie farthest apart, or overlap least.
void ShapeCornerTree::frameClearBoxes() {
    clear_.resize(nodes_.size());
    clear_[0] = {-INFINITY, -INFINITY, INFINITY, INFINITY};
    for (uint32_t at = 0; at < nodes_.size(); ++at) {
        const Node& node = nodes_[at];
        if (node.right == leaf)
            continue;
        const Node& first = nodes_[at + 1];
        const Node& second = nodes_[node.right];
        ClearBox& firstClear = clear_[at + 1];
        ClearBox& secondClear = clear_[node.right];
        firstClear = secondClear = clear_[at];
        // The gaps with the first child on the low side in x, on the high side in x, and so in y.
        const double gaps[4] = {second.x0 - first.x1, first.x0 - second.x1, second.y0 - first.y1,
                                first.y0 - second.y1};
        const int side = static_cast<int>(std::max_element(gaps, gaps + 4) - gaps);
        switch (side) {
        case 0:
            firstClear.x1 = std::min(firstClear.x1, second.x0);
            secondClear.x0 = std::max(secondClear.x0, first.x1);
            break;
        case 1:
            firstClear.x0 = std::max(firstClear.x0, second.x1);
            secondClear.x1 = std::min(secondClear.x1, first.x0);
            break;
        case 2:
            firstClear.y1 = std::min(firstClear.y1, second.y0);
            secondClear.y0 = std::max(secondClear.y0, first.y1);
            break;
        default:
            firstClear.y0 = std::max(firstClear.y0, second.y1);
            secondClear.y1 = std::min(secondClear.y1, first.y0);
            break;
        }
    }
}

void ShapeCornerTree::remove(uint32_t k) {
    const uint32_t s = k;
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
