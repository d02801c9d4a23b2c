/*
 * Times two ways of writing the same objects to a file in the temporary directory: the full level
 * save, and a bare package writer handed a ready list of exports. Both use one world, built on
 * first use after the runtime has started and then shared. It holds a level, its model, its actors
 * and the objects that those actors reference. Both benchmarks count the same number of items, so
 * their rates can be compared directly.
 */
#include "BuildPaths.h"
#include "package/ClassLookup.h"
#include "package/EngineClass.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "vm/startup/Runtime.h"
#include "world/World.h"
#include "world/saves/LevelSave.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

// Saving a running level of 5,000 actors that reach 20,000 further objects of the level (four each,
// through MultiSkins) against the package writer given the same exports, so that the difference is what
// choosing the exports, the player test and the import rule cost.

namespace {

constexpr int actorCount = 5000;
constexpr int objectsPerActor = 4;

// Creates an object with an empty name and marks it loaded. The level is made without this helper
// because it needs a name of its own.
hv::UObject* make(hv::UClass* cls, hv::UObject* outer) {
    hv::UObject* object = hv::newObject(cls, outer, hv::Name(), 0);
    object->loaded = 1;
    return object;
}

struct BenchWorld {
    hv::World world;
    std::vector<hv::UObject*> exports; // in the order the save chooses
};

BenchWorld& benchWorld() {
    // The static pointer makes the lambda run once, so the runtime is started and the objects are
    // made a single time, whichever benchmark comes first.
    static BenchWorld* made = [] {
        hv::setEditorMode(true);
        hv::startRuntime(HV_GAME_DATA_TREE);
        auto* bench = new BenchWorld;
        hv::UObject* package = hv::findOrCreatePackage(hv::Name("BenchSave"));
        auto* level = dynamic_cast<hv::ULevel*>(
            hv::newObject(hv::findEngineClass("Level"), package, hv::Name("MyLevel"), 0));
        level->loaded = 1;
        level->model = dynamic_cast<hv::UModel*>(make(hv::findEngineClass("Model"), package));
        bench->exports.push_back(level);
        hv::UClass* decoration = hv::findClass("Engine.Decoration");
        hv::UClass* info = hv::findClass("Halvan.HalvanSaveInfo");
        std::vector<hv::UObject*> reached;
        for (int i = 0; i < actorCount; ++i) {
            // The first actor has to be the LevelInfo, because the world's levelInfo is taken from
            // the front of the actor list below.
            hv::UObject* actor = make(i == 0 ? hv::findEngineClass("LevelInfo") : decoration, package);
            for (int k = 0; k < objectsPerActor; ++k) {
                hv::UObject* object = make(info, package);
                // Writes the object's pointer into element k of the actor's MultiSkins array. This
                // reference is what ties the object to the level: it is not put in the world's
                // actor list.
                std::memcpy(actor->propertyValue(hv::Name("MultiSkins"), k), &object, sizeof object);
                reached.push_back(object);
            }
            bench->world.actors.push_back(actor);
            bench->exports.push_back(actor);
        }
        // The order is level, actors, model, then the reached objects, actor by actor: 1 + 5000 +
        // 1 + 20,000 = 25,002 exports. Change it only along with the order in which the save picks
        // its exports, or the two benchmarks no longer write the same sequence.
        bench->exports.push_back(level->model);
        bench->exports.insert(bench->exports.end(), reached.begin(), reached.end());
        bench->world.level = level;
        bench->world.levelInfo = bench->world.actors.front();
        bench->world.url = "Maps/BenchSave.hv";
        return bench;
    }();
    return *made;
}

std::filesystem::path benchFile(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

void BM_SaveLevel(benchmark::State& state) {
    BenchWorld& bench = benchWorld();
    const std::filesystem::path path = benchFile("HvBenchSave.hvs");
    std::string error;
    // Each round writes to the same path, so later rounds find the file of the one before. A
    // failed save ends the benchmark with the save's own message.
    for (auto _ : state)
        if (!hv::savegame::saveLevel(bench.world, path, true, &error))
            state.SkipWithError(error.c_str());
    // Uses the length of the prepared list as the number of objects per save, just as the raw
    // writer's benchmark does.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(bench.exports.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveLevel)->Unit(benchmark::kMillisecond);

void BM_RawWriterSameExports(benchmark::State& state) {
    BenchWorld& bench = benchWorld();
    const std::filesystem::path path = benchFile("HvBenchSaveRaw.hvs");
    std::string error;
    for (auto _ : state) {
        // The writer collects exports, so each round needs a new one. Adding the 25,002 objects is
        // timed along with the writing.
        hv::PackageWriter writer(hv::Name("SaveGame"));
        for (hv::UObject* object : bench.exports)
            writer.addExport(object, nullptr);
        if (!writer.write(path, &error))
            state.SkipWithError(error.c_str());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(bench.exports.size()));
    std::filesystem::remove(path);
}
BENCHMARK(BM_RawWriterSameExports)->Unit(benchmark::kMillisecond);

} // namespace
