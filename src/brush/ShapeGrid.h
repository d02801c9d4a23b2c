#pragma once

// A uniform grid over the bounding box of an outline, for the triangulation's neighbourhood queries.
// Items are kept per cell in one array (cell starts, then items). A grid over points that are not all
// finite has one cell, so every query sees every item, as a plain scan would.

#include "brush/ShapeDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace hv::shapetri {

struct ShapeGrid {
    double minX = 0, minY = 0;
    double cellW = 1, cellH = 1;
    uint32_t cols = 1, rows = 1;
    std::vector<uint32_t> cellStart; // cols·rows + 1 entries
    std::vector<uint32_t> items;

    // cols × rows cells over the box; one cell when the box is not finite.
    void frame(double x0, double y0, double x1, double y1, uint64_t cols, uint64_t rows) {
        const bool finite = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1) &&
                            std::isfinite(x1 - x0) && std::isfinite(y1 - y0);
        minX = finite ? x0 : 0;
        minY = finite ? y0 : 0;
        this->cols = finite ? static_cast<uint32_t>(std::max<uint64_t>(cols, 1)) : 1;
        this->rows = finite ? static_cast<uint32_t>(std::max<uint64_t>(rows, 1)) : 1;
        cellW = finite && x1 > x0 ? (x1 - x0) / this->cols : 1;
        cellH = finite && y1 > y0 ? (y1 - y0) / this->rows : 1;
    }
    uint32_t col(double x) const { return clampCell((x - minX) / cellW, cols); }
    uint32_t row(double y) const { return clampCell((y - minY) / cellH, rows); }
    uint64_t cell(uint32_t c, uint32_t r) const { return uint64_t{r} * cols + c; }

    // Fills the cells from a visitor that calls back add(cell) for every cell an item lies in.
    template <class ForEachCell> void fill(uint32_t itemCount, ForEachCell forEachCell) {
        const uint64_t cells = uint64_t{cols} * rows;
        cellStart.assign(cells + 1, 0);
        for (uint32_t i = 0; i < itemCount; ++i)
            forEachCell(i, [&](uint64_t c) { ++cellStart[c + 1]; });
        for (uint64_t c = 0; c < cells; ++c)
            cellStart[c + 1] += cellStart[c];
        items.resize(cellStart[cells]);
        std::vector<uint32_t> next(cellStart.begin(), cellStart.end() - 1);
        for (uint32_t i = 0; i < itemCount; ++i)
            forEachCell(i, [&](uint64_t c) { items[next[c]++] = i; });
    }

private:
    static uint32_t clampCell(double v, uint32_t count) {
        if (!(v > 0)) // also NaN
            return 0;
        if (v >= count)
            return count - 1;
        return static_cast<uint32_t>(v);
    }
};

// The box of the points; false when a coordinate is not finite.
inline bool shapeBounds(const std::vector<ShapePoint>& p, double& x0, double& y0, double& x1, double& y1) {
    x0 = y0 = INFINITY;
    x1 = y1 = -INFINITY;
    for (const ShapePoint& q : p) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return false;
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return true;
}

} // namespace hv::shapetri
