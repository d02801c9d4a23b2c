/*
 * Times constructing a Name from text already seen: 1000 words are made into names before the
 * loop, which then cycles through those same words.
 */
#include "core/Name.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void internExisting(benchmark::State& state) {
    std::vector<std::string> words;
    for (int i = 0; i < 1000; ++i)
        words.push_back("BenchWord" + std::to_string(i));
    for (const auto& w : words)
        hv::Name{w};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::Name(words[i++ % words.size()]));
    }
}
BENCHMARK(internExisting);

} // namespace
