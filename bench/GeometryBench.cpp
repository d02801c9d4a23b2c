/*
 * Times three steps of BSP work: building a tree from polygons, computing the merge map of a point
 * cloud, and optimizing a built tree. The first and last take their polygons from boxSoup, while
 * the point merge makes random points of its own. Seeds are fixed, so every run sees the same
 * input. Where a step changes its input, a fresh copy is made inside the timed loop and is part of
 * the measured time.
 */
#include "geometry/BspBuild.h"
#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/ModelOptimize.h"
#include "geometry/PointMerge.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// The outward faces of random axis-aligned boxes, six polys a box.
std::vector<hv::Poly> boxSoup(size_t polyCount) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> coordinate(-2000, 2000);
    std::uniform_int_distribution<int> size(16, 256);
    std::vector<hv::Poly> polys;
    while (polys.size() < polyCount) {
        // Braced initializers are evaluated left to right, so the random draws reach the axes in a
        // fixed order.
        const float lo[3] = {static_cast<float>(coordinate(rng)), static_cast<float>(coordinate(rng)),
                             static_cast<float>(coordinate(rng))};
        const float hi[3] = {lo[0] + static_cast<float>(size(rng)), lo[1] + static_cast<float>(size(rng)),
                             lo[2] + static_cast<float>(size(rng))};
        for (int axis = 0; axis < 3; ++axis) {
            // The other two axes follow in cyclic order, for example u = 2 and v = 0 for axis 1,
            // so that u cross v points along the positive axis.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (const float facing : {1.0f, -1.0f}) {
                auto corner = [&](float a, float b) {
                    float c[3] = {};
                    c[axis] = facing > 0 ? hi[axis] : lo[axis];
                    c[u] = a;
                    c[v] = b;
                    return hv::Vector{c[0], c[1], c[2]};
                };
                hv::Poly face;
                face.vertices = {corner(lo[u], lo[v]), corner(hi[u], lo[v]), corner(hi[u], hi[v]), corner(lo[u], hi[v])};
                // The corners run counter-clockwise as seen from the positive side; reversing them
                // for the negative face keeps its winding outward as well.
                if (facing < 0)
                    face.vertices = {face.vertices[3], face.vertices[2], face.vertices[1], face.vertices[0]};
                face.base = face.vertices[0];
                face.finalize();
                polys.push_back(face);
            }
        }
    }
    // Boxes are added whole, so the list can overshoot: 5000 polys take 834 boxes or 5004 faces,
    // and the last four are cut off.
    polys.resize(polyCount);
    return polys;
}

// The build as the full rebuild runs it: points are shared through the tree only.
void BM_BuildBsp(benchmark::State& state) {
    const std::vector<hv::Poly> soup = boxSoup(static_cast<size_t>(state.range(0)));
    hv::BuildContext build;
    build.fastPointMode = true;
    for (auto _ : state) {
        // buildBsp takes the list by a mutable pointer, so each pass gets its own copy and the
        // soup stays as it was.
        std::vector<hv::Poly> polys = soup;
        hv::BspModel model;
        hv::buildBsp(build, model, &polys, hv::Good, 12, hv::Fresh);
        benchmark::DoNotOptimize(model.nodes.data());
    }
}
BENCHMARK(BM_BuildBsp)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PointMerge(benchmark::State& state) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coordinate(-4000.0f, 4000.0f);
    std::vector<hv::Vector> points(static_cast<size_t>(state.range(0)));
    for (hv::Vector& p : points)
        p = {coordinate(rng), coordinate(rng), coordinate(rng)};
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::pointMergeMap(points).data());
}
BENCHMARK(BM_PointMerge)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OptimizeGeometry(benchmark::State& state) {
    std::vector<hv::Poly> soup = boxSoup(static_cast<size_t>(state.range(0)));
    hv::BuildContext fast;
    fast.fastPointMode = true;
    hv::BspModel built;
    hv::buildBsp(fast, built, &soup, hv::Good, 12, hv::Fresh);
    // The tree is built once with fastPointMode on, but the optimizer gets a separate context with
    // that setting at its default.
    hv::BuildContext build;
    for (auto _ : state) {
        // The optimizer works on the model in place; without the copy, later passes would time a
        // model that is already optimized.
        hv::BspModel model = built;
        hv::optimizeGeometry(build, model);
        benchmark::DoNotOptimize(model.verts.data());
    }
}
BENCHMARK(BM_OptimizeGeometry)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
