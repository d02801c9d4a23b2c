// The world's bookkeeping of actor lives: the clean-up scanning 100,000 objects made since the map load,
// and the live-actor snapshot of 5,000 actors rebuilt after each deletion and then read from the cache.
#include "core/UObject.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/resources/ResourceFactories.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A world of `actors` Engine actors, entries 0 and 1 included.
std::unique_ptr<hv::World> actorWorld(int actors) {
    hv::registerEngineResources();
    hv::test::buildScriptClasses({"Engine"});
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    auto world = std::make_unique<hv::World>();
    for (int i = 0; i < actors; ++i)
        world->actors.push_back(hv::test::makeScriptObject("Engine.Actor", "Actor" + std::to_string(i)));
    return world;
}

void cleanupDestroyed(benchmark::State& state) {
    static std::unique_ptr<hv::World> world;
    if (!world) {
        world = actorWorld(1000);
        world->objectWatermark = hv::allObjects().size();
        hv::test::ClassBuilder builder("Holder", hv::test::makeObjectClass(), hv::test::package("Bench"));
        hv::UClass* holder =
            builder.objectProperty("First").intProperty("Count").objectProperty("Pair").dim(2).build();
        hv::UObject* package = hv::test::package("Bench");
        for (int i = 0; i < 100000; ++i)
            hv::newObject(holder, package, hv::Name(), 0);
    }
    for (auto _ : state) {
        world->hasDestroyed = true;
        world->cleanupIfDestroyed();
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<int64_t>(hv::allObjects().size() - world->objectWatermark));
}
BENCHMARK(cleanupDestroyed)->Unit(benchmark::kMillisecond);

void liveActorsUnderChurn(benchmark::State& state) {
    static std::unique_ptr<hv::World> world;
    if (!world)
        world = actorWorld(5000);
    hv::UObject* package = hv::test::package("Bench");
    for (auto _ : state) {
        // Something is deleted elsewhere: the next call rebuilds, the one after reads the cache.
        hv::markObjectDeleted(package);
        benchmark::DoNotOptimize(world->liveActors());
        benchmark::DoNotOptimize(world->liveActors());
    }
}
BENCHMARK(liveActorsUnderChurn)->Unit(benchmark::kMicrosecond);

} // namespace
