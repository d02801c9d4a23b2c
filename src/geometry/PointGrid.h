#pragma once

#include "core/Vector.h"
#include "geometry/NodeBoxes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace hv {

struct BspModel;

// A grid over a pool of points (or vectors) that only grows, answering the pool's first-match search
// without a scan of the whole pool: the first index whose three axis differences from p all lie strictly
// inside ±tolerance, for any tolerance up to the cell size. Points appended to the pool since the last
// search are added to the grid on the next one; a pool that has shrunk is indexed again.
class PointGrid {
public:
    // Cells for the point and the vector pools, a few times their largest tolerances (0.015 and 4e-4), so
    // that most searches look into one or two cells an axis.
    static constexpr float pointCell = 1.0f / 16.0f;
    static constexpr float vectorCell = 1.0f / 512.0f;

    // `cell` must be a power of two, so that a coordinate divided by it is exact. A search with a
    // tolerance above it scans the pool.
    explicit PointGrid(float cell) : cell_(cell) {}

    // The first matching index of `pool`, or -1.
    int32_t firstMatch(const std::vector<Vector>& pool, const Vector& p, float tolerance);

private:
    struct Cell {
        int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    static size_t hashOf(const Cell& c);
    // A cell's place in the table, holding its last point (the head of its chain through next_); -1 for
    // an empty place.
    struct Slot {
        Cell cell;
        int32_t last = -1;
    };
    // The last point of the cell, or -1 when it holds none.
    int32_t lastIn(const Cell& cell) const;
    void addTo(const Cell& cell, int32_t index);

    // The cell of p; false for a point the grid does not place (not finite, or too far out).
    bool cellOf(const Vector& p, Cell& cell) const;
    // The cells a box of half size `tolerance` around p reaches, widened by a sliver against rounding;
    // false when a corner is not placed.
    bool cellsAround(const Vector& p, float tolerance, Cell& low, Cell& high) const;
    void catchUp(const std::vector<Vector>& pool);

    float cell_;
    size_t indexed_ = 0;
    // Open addressing over the cells that hold points, at most half full; each point links to the point of
    // its cell added before it, so that a cell's points need no list of their own.
    std::vector<Slot> slots_;
    size_t used_ = 0;
    std::vector<int32_t> next_; // by pool index: the cell's point before it, or -1
    std::vector<int32_t> unplaced_; // searched on every query
};

// The grids of the pools one CSG step searches, and the node boxes of its models, each made on first
// use. A step appends to its pools and never removes from them; what is kept of a model past its step is
// valid only while that model's pools keep growing and nothing else.
class PoolSearch {
public:
    NodeBoxes& nodeBoxesOf(const BspModel& model);

    // Ends a step: forgets every pool and model but `level`'s (the step's temporary models die with it)
    // and starts the level's next step.
    void endStep(const BspModel& level);

    // The first index of `pool` within `tolerance` of p, or -1. `cell` is the grid's cell size for the
    // pool (PointGrid::pointCell or vectorCell).
    int32_t firstMatch(const std::vector<Vector>& pool, const Vector& p, float tolerance, float cell);
    // firstMatch, or else p appended and its index.
    int32_t findOrAppend(std::vector<Vector>& pool, const Vector& p, float tolerance, float cell);

private:
    std::vector<std::pair<const std::vector<Vector>*, std::unique_ptr<PointGrid>>> grids_;
    std::vector<std::pair<const BspModel*, std::unique_ptr<NodeBoxes>>> boxes_;
};

} // namespace hv
