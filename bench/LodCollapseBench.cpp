// The LOD collapse builder on closed spheres of about 1k, 5k and 20k vertices (quadratic by design: a full
// scan of the active vertices at every step), and the record quicksort on 65535 triangles beside
// std::sort, with few distinct keys (as a mesh with a handful of textures has) and with many.
#include "LodSphere.h"

#include "assets/lod/LodCollapse.h"
#include "assets/meshes/MeshOrder.h"
#include "assets/meshes/RecordQuicksort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using hv::bench::Sphere;
using hv::bench::sphere;

void lodCollapse(benchmark::State& state) {
    const int rings = int(state.range(0));
    const Sphere s = sphere(rings, rings * 2);
    for (auto _ : state) {
        std::vector<hv::MeshTriangle> triangles = s.triangles;
        std::string failure;
        auto result =
            hv::compiler::buildLodCollapse(triangles, s.frames, s.vertexCount, 1, {}, nullptr, failure);
        benchmark::DoNotOptimize(result);
    }
    state.counters["vertices"] = double(s.vertexCount);
}
// 22 × 44, 50 × 100 and 100 × 200 vertices and the poles: about 1k, 5k and 20k.
BENCHMARK(lodCollapse)->Arg(22)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// 65535 triangles over the given number of (flags, texture) pairs, sorted by index as the data-file
// writer sorts them.
std::vector<hv::MeshTriangle> triangles(int kinds) {
    std::mt19937 random(65535);
    std::vector<hv::MeshTriangle> list(65535);
    for (hv::MeshTriangle& t : list) {
        const int kind = int(random() % uint32_t(kinds));
        t.polyFlags = kind % 2 != 0 ? 0x4u : 0u;
        t.textureIndex = kind / 2;
    }
    return list;
}

void recordQuicksortTriangles(benchmark::State& state) {
    const std::vector<hv::MeshTriangle> list = triangles(int(state.range(0)));
    std::vector<int32_t> order(list.size());
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        hv::compiler::recordQuicksort(order.data(), order.size(), [&list](int32_t a, int32_t b) {
            return hv::compiler::compareMeshTriangles(list[size_t(a)], list[size_t(b)]);
        });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(recordQuicksortTriangles)->Arg(8)->Arg(512)->Unit(benchmark::kMillisecond);

void stdSortTriangles(benchmark::State& state) {
    const std::vector<hv::MeshTriangle> list = triangles(int(state.range(0)));
    std::vector<int32_t> order(list.size());
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&list](int32_t a, int32_t b) {
            return hv::compiler::compareMeshTriangles(list[size_t(a)], list[size_t(b)]) < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(stdSortTriangles)->Arg(8)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace
