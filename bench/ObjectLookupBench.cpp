// Finding an object by name, with and without its package, when the package is not open: the cost per
// lookup must not grow with the number of objects in memory (1k, 4k, 16k).

#include "BenchClasses.h"
#include "package/ObjectLookup.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace hv;

// Objects "Object0" and on inside the package Lookups, added until there are `count` of them (the runs
// share one object list).
void fillObjects(int32_t count) {
    static UObject* package = bench::registered(new UObject(), "Lookups", nullptr);
    static int32_t made = 0;
    for (; made < count; ++made)
        bench::registered(new UObject(), "Object" + std::to_string(made), package);
}

// Paths to 64 objects spread over the first `count`, each with `prefix` before the name.
std::vector<std::string> spreadPaths(int32_t count, const std::string& prefix) {
    std::vector<std::string> paths;
    for (int32_t i = 0; i < count; i += count / 64)
        paths.push_back(prefix + "Object" + std::to_string(i));
    return paths;
}

void lookUp(benchmark::State& state, const std::string& prefix) {
    const auto count = static_cast<int32_t>(state.range(0));
    fillObjects(count);
    const std::vector<std::string> paths = spreadPaths(count, prefix);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(findObject(paths[next], nullptr));
        next = (next + 1) % paths.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void findObjectByName(benchmark::State& state) {
    lookUp(state, "");
}

void findObjectInPackageInMemory(benchmark::State& state) {
    lookUp(state, "Lookups.");
}

BENCHMARK(findObjectByName)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(findObjectInPackageInMemory)->Arg(1024)->Arg(4096)->Arg(16384);

} // namespace
