#include "BrushPointHash.h"

#include "brush/BrushQueries.h"
#include "brush/SurfaceTools.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using hv::Poly;
using hv::Vector;

// A floor of 128 × 128 cells of 16 units, two triangles each (32,768 polys), over gentle hills: the
// size of a large floor-lofter build.
const std::vector<Poly>& floorPolys() {
    static const std::vector<Poly> polys = [] {
        constexpr int cells = 128;
        auto at = [](int i, int j) {
            return Vector{16.0f * i, 16.0f * j, 8.0f * std::sin(0.1f * i) * std::cos(0.13f * j)};
        };
        std::vector<Poly> list;
        list.reserve(2 * cells * cells);
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                Poly a, b;
                a.vertices = {at(i, j), at(i + 1, j), at(i + 1, j + 1)};
                b.vertices = {at(i, j), at(i + 1, j + 1), at(i, j + 1)};
                list.push_back(a);
                list.push_back(b);
            }
        return list;
    }();
    return polys;
}

struct FloorModel {
    hv::UModel model;
    hv::UPolys polys;
    FloorModel() {
        polys.polys = floorPolys();
        model.polys = &polys;
    }
};

void uniqueVerticesScan(benchmark::State& state) {
    FloorModel floor;
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::brushUniqueVertices(floor.model).size());
}

void uniqueVerticesHash(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::bench::hashedUniqueVertices(floorPolys()).size());
}

void uniqueEdgesScan(benchmark::State& state) {
    FloorModel floor;
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::brushUniqueEdges(floor.model).size());
}

void uniqueEdgesHash(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::bench::hashedUniqueEdges(floorPolys()).size());
}

// The linear scans the editor runs, against a spatial hash with the same output.
BENCHMARK(uniqueVerticesScan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(uniqueVerticesHash)->Unit(benchmark::kMillisecond);
BENCHMARK(uniqueEdgesScan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(uniqueEdgesHash)->Unit(benchmark::kMillisecond);

// "surfrotate" over 10,000 selected surfaces, each with axes of its own in the vector pool. The surfaces
// have no brush, so this is the axis arithmetic and the pool search alone.
void rotateSurfaces(benchmark::State& state) {
    constexpr int32_t count = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        hv::UModel model;
        hv::SurfaceSelection selection;
        for (int32_t i = 0; i < count; ++i) {
            const float a = 0.001f * static_cast<float>(i);
            hv::BspSurf surf;
            surf.textureUVector = static_cast<int32_t>(model.vectors.size());
            model.vectors.push_back({std::cos(a), std::sin(a), 0});
            surf.textureVVector = static_cast<int32_t>(model.vectors.size());
            model.vectors.push_back({-std::sin(a), std::cos(a), 0});
            model.surfs.push_back(surf);
            selection.insert(i);
        }
        state.ResumeTiming();
        hv::transformSurfTextures(model, selection, false, 0.0f, 1.0f, -1.0f, 0.0f);
        benchmark::DoNotOptimize(model.vectors.size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(rotateSurfaces)->Unit(benchmark::kMillisecond);

} // namespace
