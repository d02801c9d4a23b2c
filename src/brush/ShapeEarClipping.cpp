// Ear clipping that always removes the first removable corner in list order: a straight-line corner
// (no triangle) or an ear, a convex corner with no other corner of the list inside its triangle. That
// is what restarting a scan at the front after every removal finds; here each corner's state is kept
// and only corners whose state can have changed are looked at again: the two neighbours of a removed
// corner, and the corners that the removed one was blocking. Which corner blocks an ear does not change
// the triangles: the ear stays blocked while that corner is in the list and is looked at again when it
// goes, so any corner inside the triangle may be the one watched.
#include "brush/ShapeCornerSet.h"
#include "brush/ShapeCornerTree.h"
#include "brush/ShapeGrid.h"
#include "brush/ShapeTriangulationSteps.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace hv::shapetri {

namespace {

class EarClipper {
public:
    EarClipper(const std::vector<ShapePoint>& p, std::vector<uint64_t> order)
        : p_(p), order_(std::move(order)), size_(order_.size()), removable_(static_cast<uint32_t>(order_.size())) {
        const uint32_t m = static_cast<uint32_t>(size_);
        prev_.resize(m);
        next_.resize(m);
        alive_.assign(m, 1);
        stamp_.assign(m, 0);
        watchHead_.assign(m, noWatch);
        watches_.reserve(m);
        for (uint32_t k = 0; k < m; ++k) {
            prev_[k] = (k + m - 1) % m;
            next_[k] = (k + 1) % m;
        }
        frameTree();
    }

    bool run(std::vector<ShapeTriangle>& triangles) {
        for (uint32_t k = 0; k < size_; ++k)
            evaluate(k);
        while (size_ > 3) {
            if (removable_.empty())
                return false;
            const uint32_t k = removable_.lowest();
            const uint32_t a = prev_[k], b = next_[k];
            if (!isStraight(k))
                triangles.push_back({order_[a], order_[k], order_[b]});
            remove(k);
            evaluate(a);
            evaluate(b);
            for (uint32_t at = watchHead_[k]; at != noWatch; at = watches_[at].next) {
                const Watch w = watches_[at];
                if (alive_[w.corner] && stamp_[w.corner] == w.stamp)
                    evaluate(w.corner);
            }
            watchHead_[k] = noWatch;
        }
        uint32_t first = 0;
        while (!alive_[first])
            ++first;
        const uint32_t second = next_[first], third = next_[second];
        const ShapePoint& a = p_[order_[first]];
        if (!(std::fabs(cross3(a, p_[order_[second]], p_[order_[third]])) < shapeEpsilon))
            triangles.push_back({order_[first], order_[second], order_[third]});
        return true;
    }

private:
    // A blocked corner waiting for its blocker to go, valid while the corner's stamp is unchanged; the
    // watches of one blocker are chained through `next`.
    struct Watch {
        uint32_t corner;
        uint32_t stamp;
        uint32_t next;
    };
    static constexpr uint32_t noWatch = UINT32_MAX;

    double cornerCross(uint32_t k) const {
        return cross3(p_[order_[prev_[k]]], p_[order_[k]], p_[order_[next_[k]]]);
    }
    bool isStraight(uint32_t k) const { return std::fabs(cornerCross(k)) < shapeEpsilon; }

    // Recomputes whether corner k is removable; a blocked convex corner watches the corner blocking it.
    void evaluate(uint32_t k) {
        ++stamp_[k];
        removable_.erase(k);
        const double c = cornerCross(k);
        if (std::fabs(c) < shapeEpsilon) {
            removable_.insert(k);
            return;
        }
        if (!(c > 0))
            return;
        const uint32_t blocker = findBlocker(k);
        if (blocker == noCorner) {
            removable_.insert(k);
        } else {
            watches_.push_back({k, stamp_[k], watchHead_[blocker]});
            watchHead_[blocker] = static_cast<uint32_t>(watches_.size() - 1);
        }
    }

    void remove(uint32_t k) {
        removable_.erase(k);
        alive_[k] = 0;
        if (tree_)
            tree_->remove(k);
        next_[prev_[k]] = next_[k];
        prev_[next_[k]] = prev_[k];
        --size_;
    }

    // A corner other than k and its neighbours inside k's triangle (on its border counting), within the
    // tolerance on every cross product; noCorner when there is none.
    uint32_t findBlocker(uint32_t k) const {
        const uint32_t a = prev_[k], b = next_[k];
        const ShapePoint& pa = p_[order_[a]];
        const ShapePoint& pk = p_[order_[k]];
        const ShapePoint& pb = p_[order_[b]];
        // For a live corner q at pq.
        auto inside = [&](uint32_t q, const ShapePoint& pq) {
            if (q == a || q == k || q == b)
                return false;
            return cross3(pa, pk, pq) >= -shapeEpsilon && cross3(pk, pb, pq) >= -shapeEpsilon &&
                   cross3(pb, pa, pq) >= -shapeEpsilon;
        };
        double rx0, ry0, rx1, ry1;
        if (!tree_ || !acceptedRegion(pa, pk, pb, rx0, ry0, rx1, ry1)) {
            for (uint32_t q = 0; q < alive_.size(); ++q)
                if (alive_[q] && inside(q, p_[order_[q]]))
                    return q;
            return noCorner;
        }
        const ShapePoint edges[3][2] = {{pa, pk}, {pk, pb}, {pb, pa}};
        return tree_->find(edges, shapeEpsilon, rx0, ry0, rx1, ry1, pk, k, inside);
    }

    // The box of the accepted region, widened for rounding; false when it is not finite.
    // With c = cross(k − a, b − k), each test reads c·λ ≥ −ε for one barycentric coordinate λ of q, so the
    // region is the triangle scaled about its centroid by 1 + 3ε/c.
    bool acceptedRegion(const ShapePoint& pa, const ShapePoint& pk, const ShapePoint& pb, double& x0, double& y0,
                        double& x1, double& y1) const {
        const double grow = 1 + 3 * shapeEpsilon / cross3(pa, pk, pb);
        const double gx = (pa.x + pk.x + pb.x) / 3, gy = (pa.y + pk.y + pb.y) / 3;
        const ShapePoint* triangle[3] = {&pa, &pk, &pb};
        x0 = y0 = INFINITY;
        x1 = y1 = -INFINITY;
        for (int i = 0; i < 3; ++i) {
            const ShapePoint corner{gx + grow * (triangle[i]->x - gx), gy + grow * (triangle[i]->y - gy)};
            x0 = std::min(x0, corner.x);
            x1 = std::max(x1, corner.x);
            y0 = std::min(y0, corner.y);
            y1 = std::max(y1, corner.y);
        }
        x0 -= margin_;
        y0 -= margin_;
        x1 += margin_;
        y1 += margin_;
        return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    }

    // The tree over the corners, and the rounding margin of the accepted regions; no tree (every query
    // a plain scan) when a coordinate is not finite.
    void frameTree() {
        double x0, y0, x1, y1;
        if (!shapeBounds(p_, x0, y0, x1, y1))
            return;
        margin_ = 1e-7 * std::max({1.0, std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
        tree_ = std::make_unique<ShapeCornerTree>(p_, order_);
    }

    static constexpr uint32_t noCorner = ShapeCornerTree::none;

    const std::vector<ShapePoint>& p_;
    std::vector<uint64_t> order_;
    size_t size_;
    std::vector<uint32_t> prev_, next_, stamp_;
    std::vector<uint8_t> alive_;
    std::vector<Watch> watches_;
    std::vector<uint32_t> watchHead_; // per corner, its last watch; noWatch when none
    ShapeCornerSet removable_;
    std::unique_ptr<ShapeCornerTree> tree_;
    double margin_ = 0;
};

} // namespace

bool clipEars(const std::vector<ShapePoint>& p, std::vector<uint64_t> order, std::vector<ShapeTriangle>& triangles) {
    EarClipper clipper(p, std::move(order));
    return clipper.run(triangles);
}

} // namespace hv::shapetri
