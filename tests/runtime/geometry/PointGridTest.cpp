// The grid's first-match search against a scan of the whole pool: the same index for every query, with
// points on and near cell borders, negative coordinates, far and non-finite points, and a pool that grows
// and shrinks between searches.
#include "geometry/PointGrid.h"
#include "geometry/PointPool.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace hv {
namespace {

int32_t scanFirst(const std::vector<Vector>& pool, const Vector& p, float tolerance) {
    std::vector<Vector> copy = pool;
    const int32_t index = PointPool::find(copy, p, true, tolerance);
    return static_cast<size_t>(index) < pool.size() ? index : -1;
}

TEST(PointGrid, FindsTheFirstMatchAScanOfThePoolFinds) {
    struct Case {
        float cell;
        float tolerance;
        float spread; // points lie within ±spread, on a lattice of a third of the tolerance
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{PointGrid::pointCell, 0.015f, 0.2f}, Case{PointGrid::pointCell, 0.002f, 0.05f},
                          Case{PointGrid::vectorCell, 4e-4f, 0.01f}, Case{PointGrid::vectorCell, 2e-5f, 0.001f},
                          Case{PointGrid::vectorCell, 0.01f, 0.05f}}) { // above the cell: a scan
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << ", tolerance " << c.tolerance);
        std::mt19937 random(5);
        const float step = c.tolerance / 3;
        const auto steps = static_cast<int>(c.spread / step);
        std::uniform_int_distribution<int> lattice(-steps, steps);
        std::uniform_real_distribution<float> jitter(-step, step);
        const auto coordinate = [&] { return static_cast<float>(lattice(random)) * step + jitter(random) / 4; };
        std::vector<Vector> pool{{inf, 0, 0}, {nan, 0, 0}, {1e30f, 1e30f, 1e30f}, {-c.cell, c.cell, 0}};
        PointGrid grid(c.cell);
        for (int round = 0; round < 3000; ++round) {
            const Vector p{coordinate(), coordinate(), coordinate()};
            ASSERT_EQ(grid.firstMatch(pool, p, c.tolerance), scanFirst(pool, p, c.tolerance)) << round;
            if (round % 3 != 0)
                pool.push_back(p);
            if (round == 1500)
                pool.resize(pool.size() / 2); // indexed again from the start
        }
        // On a cell border and just off it, far out and not finite.
        for (const Vector& p : {Vector{0, 0, 0}, Vector{-c.cell, c.cell, 0}, Vector{-c.cell + c.tolerance / 2, c.cell, 0},
                                Vector{1e30f, 1e30f, 1e30f}, Vector{inf, 0, 0}, Vector{nan, 0, 0}})
            EXPECT_EQ(grid.firstMatch(pool, p, c.tolerance), scanFirst(pool, p, c.tolerance));
    }
}

TEST(PointGrid, PoolSearchAppendsWhatItDoesNotFindAndKeepsAGridAPool) {
    PoolSearch search;
    std::vector<Vector> points{{1, 1, 1}};
    std::vector<Vector> vectors{{0, 0, 1}};
    EXPECT_EQ(search.findOrAppend(points, {1.01f, 1, 1}, 0.015f, PointGrid::pointCell), 0);
    EXPECT_EQ(search.findOrAppend(points, {1.02f, 1, 1}, 0.015f, PointGrid::pointCell), 1);
    EXPECT_EQ(search.findOrAppend(points, {1.021f, 1, 1}, 0.002f, PointGrid::pointCell), 1);
    EXPECT_EQ(search.findOrAppend(vectors, {0, 0, 1.00001f}, 2e-5f, PointGrid::vectorCell), 0);
    EXPECT_EQ(search.findOrAppend(vectors, {0, 0, 1.0001f}, 2e-5f, PointGrid::vectorCell), 1);
    EXPECT_EQ(points.size(), 2u);
    EXPECT_EQ(vectors.size(), 2u);
}

} // namespace
} // namespace hv
