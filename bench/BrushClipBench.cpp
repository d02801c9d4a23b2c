#include "brush/BrushClip.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using hv::Poly;
using hv::Vector;

// A 1184-unit box whose faces are each cut into 74 × 74 squares of 16 units (32,856 polys), wound outwards.
const std::vector<Poly>& tessellatedBox() {
    static const std::vector<Poly> polys = [] {
        constexpr int cells = 74;
        constexpr float half = 16.0f * cells / 2;
        std::vector<Poly> list;
        list.reserve(6 * cells * cells);
        // Each face by its normal axis and side; u × v points along the outward normal.
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-1.0f, 1.0f}) {
                const int u = (axis + 1) % 3;
                const int v = (axis + 2) % 3;
                auto at = [&](int i, int j) {
                    float p[3];
                    p[axis] = side * half;
                    p[u] = -half + 16.0f * static_cast<float>(side > 0 ? i : j);
                    p[v] = -half + 16.0f * static_cast<float>(side > 0 ? j : i);
                    return Vector{p[0], p[1], p[2]};
                };
                for (int i = 0; i < cells; ++i)
                    for (int j = 0; j < cells; ++j) {
                        Poly poly;
                        poly.vertices = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                        poly.base = poly.vertices.front();
                        poly.calcNormal();
                        list.push_back(std::move(poly));
                    }
            }
        return list;
    }();
    return polys;
}

// A slanted cut through the middle: about half the polys kept, many split, a six-sided cap.
void clipBrushTessellatedBox(benchmark::State& state) {
    hv::UModel model;
    hv::UPolys polys;
    model.polys = &polys;
    const Vector normal{0.57735f, 0.57735f, 0.57735f};
    for (auto _ : state) {
        state.PauseTiming();
        polys.polys = tessellatedBox();
        state.ResumeTiming();
        benchmark::DoNotOptimize(hv::clipBrush(model, {1, 2, 3}, normal));
    }
    state.counters["polys"] = static_cast<double>(tessellatedBox().size());
}

} // namespace

BENCHMARK(clipBrushTessellatedBox)->Unit(benchmark::kMillisecond);
