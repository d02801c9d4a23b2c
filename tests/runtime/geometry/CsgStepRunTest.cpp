// A run of CSG steps that keeps its point grids and node boxes from one brush to the next builds the
// bytes that the same steps build each with searches of their own.
#include "GeometryFixtures.h"
#include "support/ModelDigest.h"

#include "core/StopSignals.h"
#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/Csg.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <random>

namespace hv {
namespace {

struct Step {
    std::vector<Poly> faces;
    int32_t operation;
};

// Boxes on a coarse lattice, overlapping often, so that later steps cut, cover and unlink the nodes and
// coplanar chains of earlier ones.
std::vector<Step> overlappingBoxes(uint32_t seed, int count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> cell(0, 9), size(1, 5);
    std::vector<Step> steps;
    for (int k = 0; k < count; ++k) {
        const Vector lo{16.0f * static_cast<float>(cell(random)), 16.0f * static_cast<float>(cell(random)),
                        16.0f * static_cast<float>(cell(random))};
        const Vector hi{lo.x + 16.0f * static_cast<float>(size(random)),
                        lo.y + 16.0f * static_cast<float>(size(random)),
                        lo.z + 16.0f * static_cast<float>(size(random))};
        steps.push_back({test::boxFaces(lo, hi), k == 0 || random() % 3 != 0 ? CsgSubtract : CsgAdd});
    }
    return steps;
}

uint64_t builtDigest(const std::vector<Step>& steps, bool fastPoints, bool asRun) {
    BuildContext build;
    build.fastPointMode = fastPoints;
    BspModel level;
    {
        std::optional<CsgStepRun> run;
        if (asRun)
            run.emplace(build);
        for (const Step& step : steps)
            csgBrushPolys(build, test::boxBrush(step.faces), level, 0, step.operation, false, {});
    }
    EXPECT_EQ(build.poolSearch, nullptr);
    EXPECT_FALSE(level.nodes.empty());
    return test::ModelDigest(level).value();
}

TEST(CsgStepRun, BuildsTheBytesOfStepsSearchedEachOnItsOwn) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        for (const bool fastPoints : {false, true}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " fast " << fastPoints);
            const std::vector<Step> steps = overlappingBoxes(seed, 40);
            EXPECT_EQ(builtDigest(steps, fastPoints, true), builtDigest(steps, fastPoints, false));
        }
    }
}

// A run opened inside another leaves the outer one's searches in place when it ends.
TEST(CsgStepRun, InsideAnotherRunChangesNothing) {
    BuildContext build;
    const CsgStepRun outer(build);
    PoolSearch* search = build.poolSearch;
    ASSERT_NE(search, nullptr);
    { const CsgStepRun inner(build); }
    EXPECT_EQ(build.poolSearch, search);
}

// A stop inside a run ends the step through its scope: the build keeps the run's searches until the run
// ends, and none after.
TEST(CsgStepRun, AStopInsideARunLeavesNoSearchBehind) {
    struct sigaction old {};
    sigaction(SIGTERM, nullptr, &old);
    BuildContext build;
    BspModel level;
    {
        const CsgStepRun run(build);
        PoolSearch* search = build.poolSearch;
        ASSERT_GT(csgBrushPolys(build, test::boxBrush(test::boxFaces({0, 0, 0}, {256, 256, 256})), level, 0,
                                CsgSubtract, false, {}),
                  0);
        installStopSignalHandlers();
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_THROW(csgBrushPolys(build, test::boxBrush(test::boxFaces({64, 64, 0}, {96, 96, 64})), level, 0,
                                   CsgAdd, false, {}),
                     OperationStopped);
        clearStopSignal();
        sigaction(SIGTERM, &old, nullptr);
        EXPECT_EQ(build.poolSearch, search);
    }
    EXPECT_EQ(build.poolSearch, nullptr);
}

} // namespace
} // namespace hv
