// Ear clipping that always removes the first removable corner in list order: a straight-line corner
// (no triangle) or an ear, a convex corner with no other corner of the list inside its triangle. That
// is what restarting a scan at the front after every removal finds; here each corner's state is kept
// and only corners whose state can have changed are looked at again: the two neighbours of a removed
// corner, and the corners that the removed one was blocking.
#include "brush/ShapeGrid.h"
#include "brush/ShapeTriangulationSteps.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace hv::shapetri {

namespace {

class EarClipper {
public:
    EarClipper(const std::vector<ShapePoint>& p, std::vector<uint64_t> order)
        : p_(p), order_(std::move(order)), size_(order_.size()) {
        const uint32_t m = static_cast<uint32_t>(size_);
        prev_.resize(m);
        next_.resize(m);
        alive_.assign(m, 1);
        stamp_.assign(m, 0);
        watchers_.resize(m);
        for (uint32_t k = 0; k < m; ++k) {
            prev_[k] = (k + m - 1) % m;
            next_[k] = (k + 1) % m;
        }
        frameGrid();
    }

    bool run(std::vector<ShapeTriangle>& triangles) {
        for (uint32_t k = 0; k < size_; ++k)
            evaluate(k);
        while (size_ > 3) {
            if (removable_.empty())
                return false;
            const uint32_t k = *removable_.begin();
            const uint32_t a = prev_[k], b = next_[k];
            if (!isStraight(k))
                triangles.push_back({order_[a], order_[k], order_[b]});
            remove(k);
            evaluate(a);
            evaluate(b);
            std::vector<Watch> watching = std::move(watchers_[k]);
            for (const Watch& w : watching)
                if (alive_[w.corner] && stamp_[w.corner] == w.stamp)
                    evaluate(w.corner);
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
    struct Watch {
        uint32_t corner;
        uint32_t stamp;
    };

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
        if (blocker == noCorner)
            removable_.insert(k);
        else
            watchers_[blocker].push_back({k, stamp_[k]});
    }

    void remove(uint32_t k) {
        removable_.erase(k);
        alive_[k] = 0;
        // Out of its cell's live corners; an emptied cell is skipped by later walks.
        const ShapePoint& q = p_[order_[k]];
        const uint32_t c = grid_.col(q.x), r = grid_.row(q.y);
        const uint64_t cell = grid_.cell(c, r);
        const uint32_t last = grid_.cellStart[cell] + --cellLive_[cell];
        const uint32_t moved = grid_.items[last];
        grid_.items[slot_[k]] = moved;
        slot_[moved] = slot_[k];
        grid_.items[last] = k;
        slot_[k] = last;
        if (cellLive_[cell] == 0)
            nextOccupied_[cell] = static_cast<uint32_t>(cell + 1);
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
        auto inside = [&](uint32_t q) {
            if (!alive_[q] || q == a || q == k || q == b)
                return false;
            const ShapePoint& pq = p_[order_[q]];
            return cross3(pa, pk, pq) >= -shapeEpsilon && cross3(pk, pb, pq) >= -shapeEpsilon &&
                   cross3(pb, pa, pq) >= -shapeEpsilon;
        };
        ShapePoint corners[3];
        double rx0, ry0, rx1, ry1;
        if (!acceptedRegion(pa, pk, pb, corners, rx0, ry0, rx1, ry1)) {
            for (uint32_t q = 0; q < alive_.size(); ++q)
                if (inside(q))
                    return q;
            return noCorner;
        }
        // The region accepted is a triangle: walk its rows of cells, nearest to the corner first (a blocking
        // corner usually lies close by), each over the occupied cells of the columns it spans.
        const uint32_t r0 = grid_.row(ry0), r1 = grid_.row(ry1);
        const uint32_t home = std::clamp(grid_.row(pk.y), r0, r1);
        for (uint32_t d = 0; home + d <= r1 || home >= r0 + d; ++d) {
            for (int side = 0; side < 2; ++side) {
                if ((side == 1 && d == 0) || (side == 0 && home + d > r1) || (side == 1 && home < r0 + d))
                    continue;
                const uint32_t r = side == 0 ? home + d : home - d;
                const double yLow = std::max(ry0, grid_.minY + r * grid_.cellH);
                const double yHigh = std::min(ry1, grid_.minY + (r + 1.0) * grid_.cellH);
                double xLow = INFINITY, xHigh = -INFINITY;
                for (int e = 0; e < 3; ++e)
                    spanInBand(corners[e], corners[(e + 1) % 3], yLow - margin_, yHigh + margin_, xLow, xHigh);
                if (xLow > xHigh)
                    continue;
                const uint32_t c0 = grid_.col(std::max(xLow, rx0) - margin_);
                const uint32_t c1 = grid_.col(std::min(xHigh, rx1) + margin_);
                const uint64_t rowEnd = grid_.cell(c1, r);
                for (uint64_t cell = occupiedFrom(grid_.cell(c0, r)); cell <= rowEnd; cell = occupiedFrom(cell + 1))
                    for (uint32_t s = grid_.cellStart[cell]; s < grid_.cellStart[cell] + cellLive_[cell]; ++s)
                        if (inside(grid_.items[s]))
                            return grid_.items[s];
            }
        }
        return noCorner;
    }

    // The first cell at or after `cell`, in row order, that holds a live corner (the end when none does).
    uint64_t occupiedFrom(uint64_t cell) const {
        uint64_t root = cell;
        while (nextOccupied_[root] != root)
            root = nextOccupied_[root];
        while (nextOccupied_[cell] != root) {
            const uint64_t next = nextOccupied_[cell];
            nextOccupied_[cell] = static_cast<uint32_t>(root);
            cell = next;
        }
        return root;
    }

    // The corners of the accepted region and its box, widened for rounding; false when they are not finite.
    // With c = cross(k − a, b − k), each test reads c·λ ≥ −ε for one barycentric coordinate λ of q, so the
    // region is the triangle scaled about its centroid by 1 + 3ε/c.
    bool acceptedRegion(const ShapePoint& pa, const ShapePoint& pk, const ShapePoint& pb, ShapePoint (&corners)[3],
                        double& x0, double& y0, double& x1, double& y1) const {
        const double grow = 1 + 3 * shapeEpsilon / cross3(pa, pk, pb);
        const double gx = (pa.x + pk.x + pb.x) / 3, gy = (pa.y + pk.y + pb.y) / 3;
        const ShapePoint* triangle[3] = {&pa, &pk, &pb};
        x0 = y0 = INFINITY;
        x1 = y1 = -INFINITY;
        for (int i = 0; i < 3; ++i) {
            corners[i] = {gx + grow * (triangle[i]->x - gx), gy + grow * (triangle[i]->y - gy)};
            x0 = std::min(x0, corners[i].x);
            x1 = std::max(x1, corners[i].x);
            y0 = std::min(y0, corners[i].y);
            y1 = std::max(y1, corners[i].y);
        }
        x0 -= margin_;
        y0 -= margin_;
        x1 += margin_;
        y1 += margin_;
        return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    }

    // Widens [xLow, xHigh] by the x values of segment uv between y0 and y1.
    static void spanInBand(const ShapePoint& u, const ShapePoint& v, double y0, double y1, double& xLow,
                           double& xHigh) {
        const double ya = std::min(u.y, v.y), yb = std::max(u.y, v.y);
        if (yb < y0 || ya > y1)
            return;
        auto xAt = [&](double y) { return u.y == v.y ? u.x : u.x + (v.x - u.x) * ((y - u.y) / (v.y - u.y)); };
        const double lo = std::max(ya, y0), hi = std::min(yb, y1);
        const double xa = u.y == v.y ? std::min(u.x, v.x) : xAt(lo), xb = u.y == v.y ? std::max(u.x, v.x) : xAt(hi);
        xLow = std::min({xLow, xa, xb});
        xHigh = std::max({xHigh, xa, xb});
    }

    void frameGrid() {
        const uint32_t m = static_cast<uint32_t>(order_.size());
        double x0, y0, x1, y1;
        double scale = 1;
        if (shapeBounds(p_, x0, y0, x1, y1)) {
            scale = std::max({scale, std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
            margin_ = 1e-7 * scale;
            const double w = x1 - x0, h = y1 - y0;
            const double side = w > 0 && h > 0 ? std::sqrt(w * h / m) : std::max(w, h) / m;
            const double cols = side > 0 ? std::clamp(std::ceil(w / side), 1.0, 2.0 * m) : 1;
            const double rows = side > 0 ? std::clamp(std::ceil(h / side), 1.0, 2.0 * m) : 1;
            grid_.frame(x0, y0, x1, y1, static_cast<uint64_t>(cols), static_cast<uint64_t>(rows));
        } else {
            grid_.frame(NAN, NAN, NAN, NAN, 1, 1);
        }
        grid_.fill(m, [&](uint32_t k, auto add) {
            const ShapePoint& q = p_[order_[k]];
            add(grid_.cell(grid_.col(q.x), grid_.row(q.y)));
        });
        const uint64_t cells = uint64_t{grid_.cols} * grid_.rows;
        cellLive_.resize(cells);
        slot_.resize(m);
        nextOccupied_.resize(cells + 1);
        for (uint64_t cell = 0; cell < cells; ++cell) {
            cellLive_[cell] = grid_.cellStart[cell + 1] - grid_.cellStart[cell];
            for (uint32_t s = grid_.cellStart[cell]; s < grid_.cellStart[cell + 1]; ++s)
                slot_[grid_.items[s]] = s;
            nextOccupied_[cell] = static_cast<uint32_t>(cellLive_[cell] > 0 ? cell : cell + 1);
        }
        nextOccupied_[cells] = static_cast<uint32_t>(cells);
    }

    static constexpr uint32_t noCorner = UINT32_MAX;

    const std::vector<ShapePoint>& p_;
    std::vector<uint64_t> order_;
    size_t size_;
    std::vector<uint32_t> prev_, next_, stamp_;
    std::vector<uint32_t> cellLive_, slot_; // live corners per cell, at the front of its items; each corner's slot
    // For each cell, a cell at or after it in row order that holds a live corner is reached by following
    // the links; the entry past the last cell ends every walk.
    mutable std::vector<uint32_t> nextOccupied_;
    std::vector<uint8_t> alive_;
    std::vector<std::vector<Watch>> watchers_;
    std::set<uint32_t> removable_;
    ShapeGrid grid_;
    double margin_ = 0;
};

} // namespace

bool clipEars(const std::vector<ShapePoint>& p, std::vector<uint64_t> order, std::vector<ShapeTriangle>& triangles) {
    EarClipper clipper(p, std::move(order));
    return clipper.run(triangles);
}

} // namespace hv::shapetri
