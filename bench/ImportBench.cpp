// Resolving an import looks its export up by name in the other package: the cost per lookup must not
// grow with the number of exports (1k, 4k, 16k).

#include "core/Name.h"
#include "package/Linker.h"
#include "package/PackageFile.h"
#include "package/Writer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace hv;

// A package of `count` classes without data, named "Export0" and on, each its own name.
std::unique_ptr<Linker> packageOf(int32_t count) {
    Writer writer;
    writer.writeU32(0x9E2A83C1);
    writer.writeU32(68);
    writer.writeU32(0);
    writer.writeU32(static_cast<uint32_t>(count + 1)); // names
    const size_t nameOffset = writer.size();
    writer.writeU32(0);
    writer.writeU32(static_cast<uint32_t>(count)); // exports
    const size_t exportOffset = writer.size();
    writer.writeU32(0);
    writer.writeU32(0); // no imports
    writer.writeU32(0);
    writer.patchU32(nameOffset, static_cast<uint32_t>(writer.size()));
    writer.writeString("None");
    writer.writeU32(0);
    for (int32_t i = 0; i < count; ++i) {
        writer.writeString("Export" + std::to_string(i));
        writer.writeU32(0);
    }
    writer.patchU32(exportOffset, static_cast<uint32_t>(writer.size()));
    for (int32_t i = 0; i < count; ++i) {
        writer.writeCompactIndex(0); // class: a class
        writer.writeCompactIndex(0); // super
        writer.writeI32(0);          // package
        writer.writeCompactIndex(i + 1);
        writer.writeU32(0);
        writer.writeCompactIndex(0); // no data
    }
    auto file = std::make_unique<PackageFile>(decodePackageFile("Bench.u", writer.bytes()));
    return std::make_unique<Linker>(Name("ImportBench" + std::to_string(count)), std::move(file));
}

void importByName(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    std::unique_ptr<Linker> linker = packageOf(count);
    std::vector<Name> names;
    for (int32_t i = 0; i < count; i += count / 64)
        names.push_back(Name("Export" + std::to_string(i)));
    const Name classClass("Class");
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(linker->findExport(names[next], classClass, ""));
        next = (next + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(importByName)->Arg(1024)->Arg(4096)->Arg(16384);

} // namespace
