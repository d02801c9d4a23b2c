// The side checks of the triangulation: a side shorter than the tolerance on both axes, or two sides
// that are not neighbours crossing or touching. The answer is the first failing side in increasing
// order, as a scan of every side against every later one would give; a grid keeps the pairs tested to
// those whose boxes are near each other.
#include "brush/ShapeGrid.h"
#include "brush/ShapeTriangulationSteps.h"

#include <algorithm>
#include <cmath>

namespace hv::shapetri {

namespace {

int sign(double v) {
    return v > shapeEpsilon ? 1 : (v < -shapeEpsilon ? -1 : 0);
}

bool inBox(const ShapePoint& q, const ShapePoint& a, const ShapePoint& b) {
    return std::min(a.x, b.x) - shapeEpsilon <= q.x && q.x <= std::max(a.x, b.x) + shapeEpsilon &&
           std::min(a.y, b.y) - shapeEpsilon <= q.y && q.y <= std::max(a.y, b.y) + shapeEpsilon;
}

// Sides AB and CD cross properly, or one's end lies on the other within the tolerance.
bool sidesMeet(const ShapePoint& a, const ShapePoint& b, const ShapePoint& c, const ShapePoint& d) {
    const int d1 = sign(cross3(c, d, a));
    const int d2 = sign(cross3(c, d, b));
    const int d3 = sign(cross3(a, b, c));
    const int d4 = sign(cross3(a, b, d));
    return (d1 * d2 == -1 && d3 * d4 == -1) || (d1 == 0 && inBox(a, c, d)) || (d2 == 0 && inBox(b, c, d)) ||
           (d3 == 0 && inBox(c, a, b)) || (d4 == 0 && inBox(d, a, b));
}

struct SideBox {
    uint32_t c0, c1, r0, r1;
};

// What the checks read off the outline in one pass: its box (when every coordinate is finite), the
// largest coordinate, the sums of the sides' extents and the first side shorter than the tolerance.
struct OutlineSweep {
    bool finite = true;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    double scale = 1;
    double sumDx = 0, sumDy = 0;
    uint64_t firstDoubled;

    explicit OutlineSweep(const std::vector<ShapePoint>& p) : firstDoubled(p.size()) {
        const size_t n = p.size();
        for (size_t i = 0; i < n; ++i) {
            const ShapePoint& a = p[i];
            const ShapePoint& b = p[(i + 1) % n];
            if (firstDoubled == n && std::fabs(a.x - b.x) < shapeEpsilon && std::fabs(a.y - b.y) < shapeEpsilon)
                firstDoubled = i;
            scale = std::max({scale, std::fabs(a.x), std::fabs(a.y)});
            if (finite && (!std::isfinite(a.x) || !std::isfinite(a.y)))
                finite = false;
            if (finite) {
                x0 = std::min(x0, a.x);
                x1 = std::max(x1, a.x);
                y0 = std::min(y0, a.y);
                y1 = std::max(y1, a.y);
            }
            sumDx += std::fabs(b.x - a.x);
            sumDy += std::fabs(b.y - a.y);
        }
    }
};

// The cells of side i (from a to b) widened by the margin.
SideBox sideBoxOf(const ShapeGrid& grid, const ShapePoint& a, const ShapePoint& b, double margin) {
    return {grid.col(std::min(a.x, b.x) - margin), grid.col(std::max(a.x, b.x) + margin),
            grid.row(std::min(a.y, b.y) - margin), grid.row(std::max(a.y, b.y) + margin)};
}

// Grid cells about the size of an average side on each axis, fewer when long sides would be entered
// into too many cells; the sides' cells into `boxes`.
void frameSideGrid(ShapeGrid& grid, const std::vector<ShapePoint>& p, const OutlineSweep& sweep, double margin,
                   std::vector<SideBox>& boxes) {
    const size_t n = p.size();
    const auto boxEverySide = [&] {
        for (size_t i = 0; i < n; ++i)
            boxes[i] = sideBoxOf(grid, p[i], p[(i + 1) % n], margin);
    };
    if (!sweep.finite) {
        grid.frame(NAN, NAN, NAN, NAN, 1, 1);
        boxEverySide();
        return;
    }
    const double x0 = sweep.x0, y0 = sweep.y0, x1 = sweep.x1, y1 = sweep.y1;
    const double w = x1 - x0 + 2 * margin, h = y1 - y0 + 2 * margin;
    const double target = static_cast<double>(n);
    auto count = [&](double extent, double sum) {
        return sum > 0 && std::isfinite(extent / (sum / target)) ? std::clamp(extent / (sum / target), 1.0, target)
                                                                   : 1.0;
    };
    double cols = count(w, sweep.sumDx), rows = count(h, sweep.sumDy);
    if (cols * rows > 2 * target) {
        const double f = std::sqrt(2 * target / (cols * rows));
        cols = std::max(1.0, cols * f);
        rows = std::max(1.0, rows * f);
    }
    const double budget = 16 * target + 64;
    for (;;) {
        grid.frame(x0 - margin, y0 - margin, x1 + margin, y1 + margin, static_cast<uint64_t>(cols),
                   static_cast<uint64_t>(rows));
        double entries = 0;
        size_t boxed = 0;
        for (; boxed < n && entries <= budget; ++boxed) {
            const SideBox& box = boxes[boxed] = sideBoxOf(grid, p[boxed], p[(boxed + 1) % n], margin);
            entries += (box.c1 - box.c0 + 1.0) * (box.r1 - box.r0 + 1.0);
        }
        if (entries <= budget || (grid.cols == 1 && grid.rows == 1)) {
            if (boxed < n)
                boxEverySide();
            return;
        }
        cols = std::max(1.0, std::floor(cols / 2));
        rows = std::max(1.0, std::floor(rows / 2));
    }
}

} // namespace

SideFault firstSideFault(const std::vector<ShapePoint>& p) {
    const uint64_t n = p.size();
    const OutlineSweep sweep(p);
    // Any side before `limit` that meets a later side is the answer; the doubled side at `limit` is
    // reported before its own crossings are looked at.
    uint64_t limit = sweep.firstDoubled;
    const double margin = shapeEpsilon + 1e-9 * sweep.scale; // room for rounding in the cross products
    ShapeGrid grid;
    std::vector<SideBox> boxes(n);
    frameSideGrid(grid, p, sweep, margin, boxes);
    grid.fill(static_cast<uint32_t>(n), [&](uint32_t i, auto add) {
        for (uint32_t r = boxes[i].r0; r <= boxes[i].r1; ++r)
            for (uint32_t c = boxes[i].c0; c <= boxes[i].c1; ++c)
                add(grid.cell(c, r));
    });
    const uint64_t cells = uint64_t{grid.cols} * grid.rows;
    for (uint64_t cell = 0; cell < cells; ++cell) {
        const uint32_t begin = grid.cellStart[cell], end = grid.cellStart[cell + 1];
        // Items are in increasing side order, so the first meeting pair of a cell has its lowest side.
        bool found = false;
        for (uint32_t s = begin; s < end && !found; ++s) {
            const uint64_t i = grid.items[s];
            if (i >= limit)
                break;
            for (uint32_t t = s + 1; t < end; ++t) {
                const uint64_t k = grid.items[t];
                if (k < i + 2 || (i == 0 && k == n - 1))
                    continue;
                if (sidesMeet(p[i], p[(i + 1) % n], p[k], p[(k + 1) % n])) {
                    limit = i;
                    found = true;
                    break;
                }
            }
        }
    }
    if (limit == n)
        return {n, false};
    const ShapePoint& a = p[limit];
    const ShapePoint& b = p[(limit + 1) % n];
    return {limit, std::fabs(a.x - b.x) < shapeEpsilon && std::fabs(a.y - b.y) < shapeEpsilon};
}

} // namespace hv::shapetri
