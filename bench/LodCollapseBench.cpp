// The LOD collapse builder on closed spheres of about 1k, 5k and 20k vertices (quadratic by design: a full
// scan of the active vertices at every step), and the record quicksort on 65535 triangles beside
// std::sort, with few distinct keys (as a mesh with a handful of textures has) and with many.
#include "assets/LodCollapse.h"
#include "assets/MeshOrder.h"
#include "assets/RecordQuicksort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

struct Sphere {
    std::vector<hv::MeshTriangle> triangles;
    std::vector<hv::compiler::MeshVertex> frames;
    int32_t vertexCount = 0;
};

hv::MeshTriangle corners(size_t a, size_t b, size_t c, size_t texture) {
    hv::MeshTriangle t;
    t.vertex = {uint16_t(a), uint16_t(b), uint16_t(c)};
    t.textureIndex = int32_t(texture % 3);
    t.texCoords = {
        {{uint8_t(a), uint8_t(a >> 8)}, {uint8_t(b), uint8_t(b >> 8)}, {uint8_t(c), uint8_t(c >> 8)}}};
    return t;
}

// Rings × segments vertices between two poles, with a little noise so that costs rarely tie.
Sphere sphere(int rings, int segments) {
    Sphere s;
    std::mt19937 random(uint32_t(rings * segments));
    std::uniform_int_distribution<int> noise(-30, 30);
    const double radius = 12000;
    const auto add = [&](double x, double y, double z) {
        s.frames.push_back({int16_t(std::lround(x) + noise(random)), int16_t(std::lround(y) + noise(random)),
                            int16_t(std::lround(z)), 0});
    };
    add(0, 0, radius);
    for (int r = 1; r <= rings; ++r)
        for (int k = 0; k < segments; ++k) {
            const double polar = M_PI * r / (rings + 1);
            const double azimuth = 2 * M_PI * k / segments;
            add(radius * std::sin(polar) * std::cos(azimuth), radius * std::sin(polar) * std::sin(azimuth),
                radius * std::cos(polar));
        }
    add(0, 0, -radius);
    s.vertexCount = int32_t(s.frames.size());
    const auto at = [segments](int r, int k) { return size_t(1 + (r - 1) * segments + k % segments); };
    const size_t south = size_t(s.vertexCount - 1);
    for (int k = 0; k < segments; ++k) {
        s.triangles.push_back(corners(0, at(1, k), at(1, k + 1), size_t(k)));
        for (int r = 1; r < rings; ++r) {
            s.triangles.push_back(corners(at(r, k), at(r + 1, k), at(r + 1, k + 1), size_t(r)));
            s.triangles.push_back(corners(at(r, k), at(r + 1, k + 1), at(r, k + 1), size_t(r)));
        }
        s.triangles.push_back(corners(at(rings, k), south, at(rings, k + 1), size_t(k)));
    }
    return s;
}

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
