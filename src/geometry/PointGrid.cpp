/*
 * Finds the first pooled point near a query by hashing points into cubic cells and testing only
 * the cells the tolerance box touches. PointGrid::firstMatch first brings the grid up to date with
 * the pool, then walks each touched cell's chain and keeps the lowest matching index; queries the
 * cells cannot answer scan the pool. PoolSearch keeps one grid per pool and one NodeBoxes per
 * model, keyed by address, so endStep has to run before temporary models are replaced by others.
 */
#include "geometry/PointGrid.h"

#include "geometry/BspModel.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Coordinates beyond this (in cells) are not placed: a float there is thousands of units from the next,
// so no point inside can match one outside.
constexpr double farCells = 1099511627776.0; // 2^40

// Every comparison is strict, so a tolerance of 0 matches nothing, not even an equal point, and a
// NaN difference never matches.
bool withinPointBox(const Vector& a, const Vector& b, float t) {
    const Vector d = a - b;
    return -t < d.x && d.x < t && -t < d.y && d.y < t && -t < d.z && d.z < t;
}

} // namespace

size_t PointGrid::hashOf(const Cell& c) {
    // Negative cell numbers wrap to large unsigned values, so the mixing has no signed overflow.
    uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(c.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(c.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    // The table takes the low bits: the high ones are folded in.
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h ^ (h >> 32));
}

bool PointGrid::cellOf(const Vector& p, Cell& cell) const {
    // floor, not truncation, keeps the cells on either side of 0 apart: with a cell of 1/16, -0.01
    // goes to cell -1 and 0.01 to cell 0.
    const double x = std::floor(static_cast<double>(p.x) / cell_);
    const double y = std::floor(static_cast<double>(p.y) / cell_);
    const double z = std::floor(static_cast<double>(p.z) / cell_);
    // Also false for NaN, which fails every comparison.
    if (!(std::fabs(x) < farCells && std::fabs(y) < farCells && std::fabs(z) < farCells))
        return false;
    cell = {static_cast<int64_t>(x), static_cast<int64_t>(y), static_cast<int64_t>(z)};
    return true;
}

bool PointGrid::cellsAround(const Vector& p, float tolerance, Cell& low, Cell& high) const {
    // Far below a cell: the rounding of p ± tolerance in double, at the farthest placed coordinate.
    constexpr double sliver = 1.0 / 4096.0;
    const double cell = cell_;
    const double t = tolerance;
    // For example, x = 1 with tolerance 0.015 and cell 1/16 gives 15.76 and 16.24, so cells 15 and
    // 16 are searched on that axis.
    const double lx = std::floor((p.x - t) / cell - sliver), hx = std::floor((p.x + t) / cell + sliver);
    const double ly = std::floor((p.y - t) / cell - sliver), hy = std::floor((p.y + t) / cell + sliver);
    const double lz = std::floor((p.z - t) / cell - sliver), hz = std::floor((p.z + t) / cell + sliver);
    for (const double c : {lx, hx, ly, hy, lz, hz})
        if (!(std::fabs(c) < farCells))
            return false;
    low = {static_cast<int64_t>(lx), static_cast<int64_t>(ly), static_cast<int64_t>(lz)};
    high = {static_cast<int64_t>(hx), static_cast<int64_t>(hy), static_cast<int64_t>(hz)};
    return true;
}

int32_t PointGrid::lastIn(const Cell& cell) const {
    if (slots_.empty())
        return -1;
    // The table size is 64 doubled some number of times, so size - 1 works as a bit mask. The
    // probe ends because at least half of the places are empty.
    const size_t mask = slots_.size() - 1;
    for (size_t at = hashOf(cell) & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.last < 0 || slot.cell == cell)
            return slot.last;
    }
}

void PointGrid::addTo(const Cell& cell, int32_t index) {
    // Growth is decided before the cell is looked up, so it can also happen for a cell already
    // present. With 64 places, 32 cells fit; the next call makes 128.
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, 2 * old.size()), Slot{});
        const size_t mask = slots_.size() - 1;
        // Only the chain heads move to new places. The links in next_ are by pool index and stay
        // valid.
        for (const Slot& slot : old) {
            if (slot.last < 0)
                continue;
            size_t at = hashOf(slot.cell) & mask;
            while (slots_[at].last >= 0)
                at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }
    const size_t mask = slots_.size() - 1;
    size_t at = hashOf(cell) & mask;
    while (slots_[at].last >= 0 && !(slots_[at].cell == cell))
        at = (at + 1) & mask;
    Slot& slot = slots_[at];
    if (slot.last < 0) {
        slot.cell = cell;
        ++used_;
    }
    // The new point becomes the head of its cell's chain. If points 3 and then 8 fall in one cell,
    // next_[8] is 3 and the walk visits 8, then 3.
    next_[static_cast<size_t>(index)] = slot.last;
    slot.last = index;
}

void PointGrid::catchUp(const std::vector<Vector>& pool) {
    // Only a smaller size triggers a rebuild. Points changed in place, or a pool cut and refilled
    // to at least its indexed size between searches, keep their old cells.
    if (pool.size() < indexed_) {
        slots_.clear();
        used_ = 0;
        unplaced_.clear();
        indexed_ = 0;
    }
    // Must come before the loop, since addTo writes next_ at the new index.
    next_.resize(pool.size(), -1);
    for (; indexed_ < pool.size(); ++indexed_) {
        Cell cell{};
        const auto index = static_cast<int32_t>(indexed_);
        if (cellOf(pool[indexed_], cell))
            addTo(cell, index);
        else
            unplaced_.push_back(index);
    }
}

int32_t PointGrid::firstMatch(const std::vector<Vector>& pool, const Vector& p, float tolerance) {
    Cell low{};
    Cell high{};
    // A query the cells do not cover (wider than a cell, or reaching the far edge) scans the pool.
    if (!(tolerance <= cell_) || !cellsAround(p, tolerance, low, high)) {
        for (size_t i = 0; i < pool.size(); ++i)
            if (withinPointBox(p, pool[i], tolerance))
                return static_cast<int32_t>(i);
        return -1;
    }
    // The scan above leaves the grid as it was; the points appended meanwhile are indexed here on
    // a later query.
    catchUp(pool);
    int32_t best = -1;
    // Chains run from high to low index and the cells come in no index order, so the first hit is
    // not the answer: the lowest one has to be kept. The cheap index test comes first and spares
    // the box test.
    const auto take = [&](int32_t index) {
        if ((best < 0 || index < best) && withinPointBox(p, pool[static_cast<size_t>(index)], tolerance))
            best = index;
    };
    for (const int32_t index : unplaced_)
        take(index);
    // A match lies strictly inside the box of half size `tolerance` around p.
    for (int64_t x = low.x; x <= high.x; ++x)
        for (int64_t y = low.y; y <= high.y; ++y)
            for (int64_t z = low.z; z <= high.z; ++z)
                for (int32_t index = lastIn({x, y, z}); index >= 0; index = next_[static_cast<size_t>(index)])
                    take(index);
    return best;
}

// The boxes are held by pointer, so a returned reference survives growth of the list. It ends when
// endStep drops the model.
NodeBoxes& PoolSearch::nodeBoxesOf(const BspModel& model) {
    for (auto& [of, made] : boxes_)
        if (of == &model)
            return *made;
    boxes_.emplace_back(&model, std::make_unique<NodeBoxes>());
    return *boxes_.back().second;
}

void PoolSearch::endStep(const BspModel& level) {
    // Entries are found by address alone, so one left behind for a destroyed pool could be taken
    // for a new pool at the same address.
    std::erase_if(grids_, [&](const auto& grid) {
        return grid.first != &level.points && grid.first != &level.vectors;
    });
    std::erase_if(boxes_, [&](const auto& boxes) { return boxes.first != &level; });
    for (auto& kept : boxes_)
        kept.second->newStep();
}

int32_t PoolSearch::firstMatch(const std::vector<Vector>& pool, const Vector& p, float tolerance,
                               float cell) {
    PointGrid* grid = nullptr;
    for (auto& [of, made] : grids_)
        if (of == &pool)
            grid = made.get();
    if (grid == nullptr) {
        // The cell size counts only when the grid is made; later calls for the same pool use the
        // grid's first size.
        grids_.emplace_back(&pool, std::make_unique<PointGrid>(cell));
        grid = grids_.back().second.get();
    }
    return grid->firstMatch(pool, p, tolerance);
}

int32_t PoolSearch::findOrAppend(std::vector<Vector>& pool, const Vector& p, float tolerance, float cell) {
    const int32_t found = firstMatch(pool, p, tolerance, cell);
    if (found >= 0)
        return found;
    // The grid is not told of the new point; the size check in catchUp picks it up on the next
    // search.
    pool.push_back(p);
    return static_cast<int32_t>(pool.size() - 1);
}

} // namespace hv
