/*
 * Both benchmarks rest on one synthetic level that is built in memory on first use and then kept.
 * The first saves it to a temporary file in each pass. The second saves it once, untimed, only to
 * learn the file size, and then writes a buffer of that length over and over.
 */
#include "BuildPaths.h"
#include "core/ScriptValues.h"
#include "mapfiles/MapWriter.h"
#include "package/ClassLookup.h"
#include "package/EngineClass.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "vm/startup/Runtime.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

// Saving a large map (20k nodes, 10k surfaces, 2k actors on the game-data tree the build makes) against
// writing the same number of bytes with one fwrite. Both flush to disk, as a map save does before its
// rename, so the difference is what choosing the exports and laying out the package costs.

namespace {

constexpr int actorCount = 2000;
constexpr int surfaceCount = 10000;
constexpr int nodeCount = 20000;

hv::UObject* make(const char* className, hv::UObject* outer) {
    hv::UObject* object = hv::newObject(hv::findEngineClass(className), outer, hv::Name(), 0);
    object->loaded = 1;
    return object;
}

hv::ULevel* largeLevel() {
    // The initializer runs once per process, so the runtime is started a single time and its cost
    // falls outside the timing loops.
    static hv::ULevel* level = [] {
        hv::setEditorMode(true);
        hv::startRuntime(HV_GAME_DATA_TREE);
        hv::UObject* package = hv::findOrCreatePackage(hv::Name("BenchMap"));
        auto* made = dynamic_cast<hv::ULevel*>(
            hv::newObject(hv::findEngineClass("Level"), package, hv::Name("MyLevel"), 0));
        made->loaded = 1;
        // The LevelInfo must be the first actor, because every later actor's Level property is set
        // to the front of the list. It also counts towards the 2000, which is why the loop starts
        // at 1.
        made->actors.push_back(make("LevelInfo", package));
        for (int i = 1; i < actorCount; ++i) {
            hv::UObject* actor = make(i % 2 ? "Light" : "PlayerStart", package);
            hv::setScriptValueAt(*actor, hv::offsets::Actor::Location,
                                 hv::Vector{float(i), float(i * 2), 0.0f});
            hv::setScriptValueAt<hv::UObject*>(*actor, hv::offsets::Actor::Level, made->actors.front());
            made->actors.push_back(actor);
        }
        auto* model = dynamic_cast<hv::UModel*>(make("Model", package));
        for (int i = 0; i < nodeCount; ++i) {
            model->points.push_back({float(i), float(i % 97), float(i % 13)});
            hv::BspNode node;
            node.plane = {0, 0, 1, float(i)};
            // Two nodes share each surface: nodes 3 and 10003 both use surface 3.
            node.surf = i % surfaceCount;
            // Matches the three vertices pushed for each node below, so node 2 owns vertices 6 to
            // 8. All three refer to the node's single point.
            node.firstVert = 3 * i;
            node.vertexCount = 3;
            // The nodes form one long chain through their back links, ended by -1 at node 19999.
            node.back = i + 1 < nodeCount ? i + 1 : -1;
            node.zone = {uint8_t(i % 8), uint8_t(i % 8)};
            model->nodes.push_back(node);
            for (int k = 0; k < 3; ++k)
                model->verts.push_back({i, -1});
        }
        for (int i = 0; i < surfaceCount; ++i) {
            hv::BspSurf surf;
            // Surfaces refer to the actors in turn, five surfaces to each, so the model holds many
            // references to objects that the save has to deal with.
            surf.actor = made->actors[size_t(i % actorCount)];
            surf.panU = int16_t(i);
            model->vectors.push_back({0, 0, 1});
            model->surfs.push_back(surf);
        }
        model->zones.resize(64);
        made->model = model;
        return made;
    }();
    return level;
}

std::filesystem::path benchFile(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

void BM_SaveMap(benchmark::State& state) {
    hv::ULevel* level = largeLevel();
    const std::filesystem::path path = benchFile("HvBenchMap.hv");
    std::string error;
    for (auto _ : state)
        if (!hv::mapwriter::saveMap(level, path, &error))
            state.SkipWithError(error.c_str());
    // The size is read from the last saved file, so this must come before the file is removed.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveMap)->Unit(benchmark::kMillisecond);

void BM_FwriteSameBytes(benchmark::State& state) {
    const std::filesystem::path source = benchFile("HvBenchMapSize.hv");
    std::string error;
    if (!hv::mapwriter::saveMap(largeLevel(), source, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string bytes(std::filesystem::file_size(source), 'x');
    std::filesystem::remove(source);
    const std::filesystem::path path = benchFile("HvBenchFwrite.bin");
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // The order matters: fflush hands the stdio buffer to the system, and fsync then forces it
        // to disk. Syncing first would miss bytes still held in the buffer.
        std::fflush(file);
        fsync(fileno(file));
        std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_FwriteSameBytes)->Unit(benchmark::kMillisecond);

} // namespace
