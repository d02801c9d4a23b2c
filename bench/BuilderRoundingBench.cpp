#include "brush/BuilderRounding.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// 300,000 builder coordinates: the vertex count of a large sphere or floor build.
const std::vector<double>& coordinates() {
    static const std::vector<double> values = [] {
        std::mt19937_64 random(42);
        std::uniform_real_distribution<double> coordinate(-4096.0, 4096.0);
        std::vector<double> v(300000);
        for (double& x : v)
            x = coordinate(random);
        return v;
    }();
    return values;
}

template <float (*Round)(double)> void roundCoordinates(benchmark::State& state) {
    const std::vector<double>& values = coordinates();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const double v : values)
            sum += Round(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

// The text step through to_chars and from_chars, against snprintf and strtof in the "C" locale.
BENCHMARK(roundCoordinates<hv::roundBuilderCoordinate>)->Name("roundBuilderCoordinate/toChars");
BENCHMARK(roundCoordinates<hv::roundBuilderCoordinateWithPrintf>)->Name("roundBuilderCoordinate/snprintf");

} // namespace
