#pragma once

// A tree of boxes over the corners of an outline, for the ear test's question "is a corner inside this
// triangle?". Each node holds the box of its corners and how many of them are still in the list, so that
// the walk passes over removed corners and over boxes the triangle cannot reach; boxes split across their
// longer side, so that thin triangles along a row of corners (a comb's teeth) meet few boxes.

#include "brush/ShapeDocument.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace hv::shapetri {

class ShapeCornerTree {
public:
    static constexpr uint32_t none = UINT32_MAX;

    // Corner k stands at points[order[k]]; every coordinate must be finite.
    ShapeCornerTree(const std::vector<ShapePoint>& points, const std::vector<uint64_t>& order);

    // Takes corner k out of the live counts.
    void remove(uint32_t k);

    // A live corner accepted by `accept` (called with the corner and its point) among those whose box may hold a point q with
    // cross(e1 − e0, q − e0) ≥ −tolerance for each of the three edges (e0, e1), and within [x0, x1] × [y0, y1];
    // `none` when no such corner is accepted. Boxes nearer to `near` are walked first.
    template <class Accept>
    uint32_t find(const ShapePoint (&edges)[3][2], double tolerance, double x0, double y0, double x1, double y1,
                  const ShapePoint& near, Accept&& accept) const {
        const Region region = prepare(edges, tolerance, x0, y0, x1, y1);
        uint32_t stack[128];
        size_t depth = 0;
        stack[depth++] = 0;
        while (depth > 0) {
            const uint32_t at = stack[--depth];
            const Node& node = nodes_[at];
            if (node.live == 0 || !region.mayHold(node))
                continue;
            if (node.right == leaf) {
                for (uint32_t s = node.begin; s < node.end; ++s)
                    if (slotLive_[s] != 0 && accept(order_[s], points_[s]))
                        return order_[s];
                continue;
            }
            // The nearer child goes on top.
            const bool leftFirst = distanceSquared(nodes_[at + 1], near) <= distanceSquared(nodes_[node.right], near);
            stack[depth++] = leftFirst ? node.right : at + 1;
            stack[depth++] = leftFirst ? at + 1 : node.right;
        }
        return none;
    }

private:
    static constexpr uint32_t leaf = UINT32_MAX;
    static constexpr uint32_t leafSize = 8;

    struct Node {
        double x0, y0, x1, y1;
        uint32_t begin, end; // the node's corners in order_
        uint32_t right;      // the second child (the first follows the node); `leaf` for a leaf
        uint32_t live;
    };

    // The three edges of a query, each from u along (dx, dy) with the least cross product a box must reach
    // to be walked, and the box the accepted points lie in.
    struct Region {
        double ux[3], uy[3], dx[3], dy[3], least[3];
        double x0, y0, x1, y1;
        bool mayHold(const Node& node) const;
    };

    Region prepare(const ShapePoint (&edges)[3][2], double tolerance, double x0, double y0, double x1,
                   double y1) const;
    uint32_t build(uint32_t begin, uint32_t end);
    static double distanceSquared(const Node& node, const ShapePoint& p) {
        const double dx = std::max(std::max(node.x0 - p.x, 0.0), p.x - node.x1);
        const double dy = std::max(std::max(node.y0 - p.y, 0.0), p.y - node.y1);
        return dx * dx + dy * dy;
    }

    std::vector<Node> nodes_;
    std::vector<uint32_t> order_; // corners, each node's a contiguous run
    std::vector<uint32_t> slot_;  // each corner's place in order_
    // In the order of order_, so that a leaf's corners are read side by side: their points, and whether
    // they are still in the list.
    std::vector<ShapePoint> points_;
    std::vector<uint8_t> slotLive_;
};

} // namespace hv::shapetri
