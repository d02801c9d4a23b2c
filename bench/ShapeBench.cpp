// The 2D shape checks: side validation and ear clipping through their grids on stars and combs of 1k,
// 20k and 200k points, segment chaining through its index on 200k segments, and the plain scans they
// replace at sizes the scans can still do, each first checked to give the same answer. The combs' triangles
// must hash to the values pinned below, so that faster ear clipping is known to cut the same triangles.
#include "ShapeOutlines.h"
#include "ShapeReference.h"

#include "brush/ShapeSegmentChain.h"
#include "brush/ShapeTriangulation.h"
#include "brush/ShapeTriangulationSteps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

using hv::ShapePoint;

std::vector<ShapePoint> outline(int64_t kind, int64_t n) {
    return kind == 0 ? hv::bench::starOutline(static_cast<size_t>(n)) : hv::bench::combOutline(static_cast<size_t>(n));
}

// The segments of a star, segment 0 first and the rest shuffled.
std::vector<hv::ShapeSegment> shuffledSegments(size_t n) {
    const std::vector<ShapePoint> points = hv::bench::starOutline(n);
    std::vector<hv::ShapeSegment> segments(n);
    for (size_t i = 0; i < n; ++i) {
        segments[i].start = points[i];
        segments[i].end = points[(i + 1) % n];
    }
    std::shuffle(segments.begin() + 1, segments.end(), std::mt19937(70));
    return segments;
}

// The grid and the plain scans agree on the outline, or the run stops.
void requireSameTriangles(const std::vector<ShapePoint>& points) {
    std::vector<hv::ShapeTriangle> fast, plain;
    std::string fastError, plainError;
    const bool ok = hv::triangulateShape(points, fast, &fastError);
    if (!ok || ok != hv::bench::plainTriangulateShape(points, plain, &plainError) || fastError != plainError ||
        fast.size() != plain.size() ||
        !std::equal(fast.begin(), fast.end(), plain.begin(), [](const auto& a, const auto& b) {
            return a.i0 == b.i0 && a.i1 == b.i1 && a.i2 == b.i2;
        }))
        std::abort();
}

void sideChecks(benchmark::State& state) {
    const std::vector<ShapePoint> points = outline(state.range(0), state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::shapetri::firstSideFault(points).side);
}

// FNV-1a over the indices of the triangles, in order.
uint64_t triangleDigest(const std::vector<hv::ShapeTriangle>& triangles) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const hv::ShapeTriangle& t : triangles)
        for (const uint64_t index : {t.i0, t.i1, t.i2}) {
            unsigned char bytes[sizeof index];
            std::memcpy(bytes, &index, sizeof index);
            for (const unsigned char b : bytes)
                hash = (hash ^ b) * 0x100000001b3ull;
        }
    return hash;
}

// The triangles of the combs of 20k and 200k points (0: none pinned).
uint64_t pinnedCombTriangles(int64_t n) {
    return n == 20000 ? 0x473f5df35a2b67f3 : n == 200000 ? 0x27251a3a0da542a9 : 0;
}

void triangulate(benchmark::State& state) {
    const std::vector<ShapePoint> points = outline(state.range(0), state.range(1));
    std::vector<hv::ShapeTriangle> triangles;
    for (auto _ : state) {
        if (!hv::triangulateShape(points, triangles))
            state.SkipWithError("the outline did not triangulate");
        benchmark::DoNotOptimize(triangles.size());
    }
    if (const uint64_t pinned = state.range(0) == 1 ? pinnedCombTriangles(state.range(1)) : 0;
        pinned != 0 && triangleDigest(triangles) != pinned)
        state.SkipWithError("the comb's triangles are not the ones pinned");
}

void plainTriangulate(benchmark::State& state) {
    const std::vector<ShapePoint> points = outline(state.range(0), state.range(1));
    requireSameTriangles(points);
    std::vector<hv::ShapeTriangle> triangles;
    for (auto _ : state) {
        hv::bench::plainTriangulateShape(points, triangles, nullptr);
        benchmark::DoNotOptimize(triangles.size());
    }
}

void chainSegments(benchmark::State& state) {
    const std::vector<hv::ShapeSegment> segments = shuffledSegments(static_cast<size_t>(state.range(0)));
    std::vector<uint32_t> chain;
    for (auto _ : state) {
        if (!hv::chainShapeSegments(segments, chain))
            state.SkipWithError("the segments did not chain");
        benchmark::DoNotOptimize(chain.size());
    }
}

void plainChainSegments(benchmark::State& state) {
    const std::vector<hv::ShapeSegment> segments = shuffledSegments(static_cast<size_t>(state.range(0)));
    std::vector<uint32_t> fast, plain;
    if (!hv::chainShapeSegments(segments, fast) || !hv::bench::plainChainShapeSegments(segments, plain) ||
        fast != plain)
        std::abort();
    for (auto _ : state) {
        hv::bench::plainChainShapeSegments(segments, plain);
        benchmark::DoNotOptimize(plain.size());
    }
}

// Range 0: 0 star, 1 comb; range 1: points.
BENCHMARK(sideChecks)->ArgsProduct({{0, 1}, {1000, 20000, 200000}})->Unit(benchmark::kMillisecond);
BENCHMARK(triangulate)->ArgsProduct({{0, 1}, {1000, 20000, 200000}})->Unit(benchmark::kMillisecond);
BENCHMARK(plainTriangulate)->ArgsProduct({{0, 1}, {1000}})->Unit(benchmark::kMillisecond);
BENCHMARK(chainSegments)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(plainChainSegments)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
