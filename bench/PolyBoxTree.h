#pragma once

// Whether a brush's polys hide a point from the eye, answered through a tree of bounding boxes instead of
// the linear scan of brush/RayHitPoly.h, with the same per-poly test: the benchmark's point of comparison
// for the handle occlusion of the component overlay, checked against the scan by a test.

#include "brush/RayHitPoly.h"
#include "geometry/Poly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace hv::bench {

class PolyBoxTree {
public:
    explicit PolyBoxTree(const std::vector<Poly>& polys) : polys_(polys) {
        order_.resize(polys.size());
        std::iota(order_.begin(), order_.end(), 0u);
        boxes_.reserve(polys.size());
        for (const Poly& poly : polys)
            boxes_.push_back(boxOf(poly));
        if (!polys.empty()) {
            nodes_.emplace_back();
            build(0, 0, static_cast<uint32_t>(polys.size()));
        }
    }

    // As hv::pointOccluded: a poly hit more than 1 unit short of the point hides it.
    bool occluded(const Vector& eye, const Vector& point) const {
        const Vector d = point - eye;
        const float length = std::sqrt(sizeSquared(d));
        if (length < 1.0f || nodes_.empty())
            return false;
        const Vector direction = d * (1.0f / length);
        const float reach = length - 1.0f;
        std::array<uint32_t, 64> stack{};
        size_t top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = nodes_[stack[--top]];
            if (!rayMeetsBox(node.box, eye, direction, reach))
                continue;
            if (node.count > 0) {
                for (uint32_t i = node.first; i < node.first + node.count; ++i) {
                    float s = 0.0f;
                    if (hits(polys_[order_[i]], eye, direction, s) && reach > s)
                        return true;
                }
            } else if (top + 2 <= stack.size()) {
                stack[top++] = node.left;
                stack[top++] = node.left + 1;
            }
        }
        return false;
    }

private:
    struct Box {
        Vector low{1e30f, 1e30f, 1e30f};
        Vector high{-1e30f, -1e30f, -1e30f};
    };
    struct Node {
        Box box;
        uint32_t left = 0; // the two children are left and left + 1
        uint32_t first = 0;
        uint32_t count = 0; // polys of a leaf; 0 for an inner node
    };

    static constexpr uint32_t leafPolys = 4;
    // The edge slack of the per-poly test lets a hit lie a little outside the poly itself.
    static constexpr float boxSlack = 1.0f;

    static Box boxOf(const Poly& poly) {
        Box box;
        for (const Vector& v : poly.vertices)
            grow(box, v);
        box.low = box.low - Vector{boxSlack, boxSlack, boxSlack};
        box.high = box.high + Vector{boxSlack, boxSlack, boxSlack};
        return box;
    }
    static void grow(Box& box, const Vector& v) {
        box.low = {std::min(box.low.x, v.x), std::min(box.low.y, v.y), std::min(box.low.z, v.z)};
        box.high = {std::max(box.high.x, v.x), std::max(box.high.y, v.y), std::max(box.high.z, v.z)};
    }
    static float axisOf(const Vector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

    // Node `slot` over polys [first, first + count): a leaf, or split at the median of the box centres
    // along the longest axis into two children stored side by side.
    void build(uint32_t slot, uint32_t first, uint32_t count) {
        Box box;
        for (uint32_t i = first; i < first + count; ++i) {
            grow(box, boxes_[order_[i]].low);
            grow(box, boxes_[order_[i]].high);
        }
        nodes_[slot].box = box;
        if (count <= leafPolys) {
            nodes_[slot].first = first;
            nodes_[slot].count = count;
            return;
        }
        const Vector extent = box.high - box.low;
        const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
        const auto centre = [&](uint32_t poly) {
            return axisOf(boxes_[poly].low, axis) + axisOf(boxes_[poly].high, axis);
        };
        const uint32_t half = count / 2;
        std::nth_element(order_.begin() + first, order_.begin() + first + half,
                         order_.begin() + first + count,
                         [&](uint32_t x, uint32_t y) { return centre(x) < centre(y); });
        const auto children = static_cast<uint32_t>(nodes_.size());
        nodes_.emplace_back();
        nodes_.emplace_back();
        nodes_[slot].left = children;
        build(children, first, half);
        build(children + 1, first + half, count - half);
    }

    static bool rayMeetsBox(const Box& box, const Vector& origin, const Vector& direction, float reach) {
        float near = 0.0f;
        float far = reach;
        for (int axis = 0; axis < 3; ++axis) {
            const float o = axisOf(origin, axis);
            const float d = axisOf(direction, axis);
            const float low = axisOf(box.low, axis);
            const float high = axisOf(box.high, axis);
            if (std::fabs(d) < 1e-12f) {
                if (o < low || o > high)
                    return false;
                continue;
            }
            float t0 = (low - o) / d;
            float t1 = (high - o) / d;
            if (t0 > t1)
                std::swap(t0, t1);
            near = std::max(near, t0);
            far = std::min(far, t1);
            if (near > far)
                return false;
        }
        return true;
    }

    // The test of hv::rayHitPoly for one poly, with its arithmetic.
    static bool hits(const Poly& poly, const Vector& origin, const Vector& direction, float& s) {
        if (poly.vertices.size() < 3)
            return false;
        const float along = dot(direction, poly.normal);
        if (std::fabs(along) < 1e-6f)
            return false;
        s = dot(poly.vertices[0] - origin, poly.normal) / along;
        if (!(s > 0.0f))
            return false;
        const Vector p = origin + direction * s;
        bool allAbove = true;
        bool allBelow = true;
        const size_t n = poly.vertices.size();
        for (size_t j = 0; j < n; ++j) {
            const Vector& a = poly.vertices[j];
            const Vector& b = poly.vertices[(j + 1) % n];
            const float e = dot(cross(b - a, p - a), poly.normal);
            allAbove = allAbove && e >= -0.01f;
            allBelow = allBelow && e <= 0.01f;
        }
        return allAbove || allBelow;
    }

    const std::vector<Poly>& polys_;
    std::vector<uint32_t> order_;
    std::vector<Box> boxes_;
    std::vector<Node> nodes_;
};

} // namespace hv::bench
