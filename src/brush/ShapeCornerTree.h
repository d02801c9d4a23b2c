#pragma once

// A tree of boxes over the corners of an outline, for the ear test's question "is a corner inside this
// triangle?". Each node holds the box of its corners and how many of them are still in the list, so that
// the walk passes over removed corners and over boxes the triangle cannot reach. A node holds a run of
// corners in list order, halved at each level: an outline's neighbouring corners lie near each other, so
// the runs make small boxes (a comb's teeth a few at a time) and the tree is built without sorting, in
// one pass over memory whatever the outline's size.

#include "brush/ShapeDocument.h"

#include <algorithm>
#include <cstddef>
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
    // `none` when no such corner is accepted. Any accepted corner may be the one returned. The search
    // starts at the leaf of corner `within` and widens one level at a time, taking in the other child of
    // each node it climbs to, until a node's clear box holds [x0, x1] × [y0, y1]: no corner outside that
    // node can be accepted. An ear's blocker is mostly a near neighbour, found without going down the
    // whole tree from its root. Within a subtree, boxes nearer to `near` are walked first.
    template <class Accept>
    uint32_t find(const ShapePoint (&edges)[3][2], double tolerance, double x0, double y0, double x1, double y1,
                  const ShapePoint& near, uint32_t within, Accept&& accept) const {
        const Region region = prepare(edges, tolerance, x0, y0, x1, y1);
        uint32_t at = leafOf_[within];
        uint32_t found = walk(at, region, near, accept);
        while (found == none && at != 0) {
            const ClearBox& clear = clear_[at];
            if (clear.x0 < x0 && x1 < clear.x1 && clear.y0 < y0 && y1 < clear.y1)
                break;
            const uint32_t up = parent_[at];
            found = walk(at == up + 1 ? nodes_[up].right : up + 1, region, near, accept);
            at = up;
        }
        return found;
    }

private:
    static constexpr uint32_t leaf = UINT32_MAX;
    static constexpr uint32_t leafSize = 8;

    struct Node {
        double x0, y0, x1, y1;
        uint32_t begin, end; // the node's corners
        uint32_t right;      // the second child (the first follows the node); `leaf` for a leaf
        uint32_t live;
    };

    // A node's clear box: open bounds that no corner outside the node reaches. Each level narrows it on one
    // side to short of the other child's box.
    struct ClearBox {
        double x0, y0, x1, y1;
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
    void frameClearBoxes();
    static double distanceSquared(const Node& node, const ShapePoint& p) {
        const double dx = std::max(std::max(node.x0 - p.x, 0.0), p.x - node.x1);
        const double dy = std::max(std::max(node.y0 - p.y, 0.0), p.y - node.y1);
        return dx * dx + dy * dy;
    }

    // The first corner `accept` takes in the subtree from node `top`, nearer boxes first; `none` when none.
    template <class Accept>
    uint32_t walk(uint32_t top, const Region& region, const ShapePoint& near, Accept& accept) const {
        uint32_t stack[128];
        size_t depth = 0;
        stack[depth++] = top;
        while (depth > 0) {
            const uint32_t at = stack[--depth];
            const Node& node = nodes_[at];
            if (node.live == 0 || !region.mayHold(node))
                continue;
            if (node.right == leaf) {
                for (uint32_t s = node.begin; s < node.end; ++s)
                    if (slotLive_[s] != 0 && accept(s, points_[s]))
                        return s;
                continue;
            }
            // The nearer child goes on top.
            const bool leftFirst = distanceSquared(nodes_[at + 1], near) <= distanceSquared(nodes_[node.right], near);
            stack[depth++] = leftFirst ? node.right : at + 1;
            stack[depth++] = leftFirst ? at + 1 : node.right;
        }
        return none;
    }

    std::vector<Node> nodes_;
    std::vector<ClearBox> clear_;    // by node
    std::vector<uint32_t> parent_;   // by node; the root's is 0
    std::vector<uint32_t> leafOf_; // by corner: the leaf holding it
    // By corner: their points, and whether they are still in the list.
    std::vector<ShapePoint> points_;
    std::vector<uint8_t> slotLive_;
};

} // namespace hv::shapetri
