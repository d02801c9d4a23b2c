// The world's checks among 3,000 actors: multi-hit line traces through the crowd, and 50 movers testing
// encroachment at a new place (a mover looks at every actor of the world).
#include "runtime/world/BrushActors.h"

#include "package/resources/ResourceFactories.h"
#include "package/resources/UModel.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/build/LevelRebuild.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using hv::Vector;

// Side of the square the actors are scattered over; heights are drawn from the same range and
// divided by 16, so they reach up to 1024.
constexpr float arena = 16384;

// A world without level geometry holding 3,000 colliding pawns and 50 movers of 64-unit boxes.
struct CrowdWorld {
    std::unique_ptr<hv::World> world;
    std::vector<hv::UObject*> movers;
};

// Both benchmarks share this one crowd: whichever runs first builds it, before its timed loop
// starts, and a later call returns it as it stands.
CrowdWorld& crowdWorld() {
    static CrowdWorld crowd;
    if (crowd.world)
        return crowd;
    hv::registerEngineResources();
    hv::test::buildScriptClasses({"Engine"});
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    hv::EngineClasses& classes = hv::engineClasses();
    classes.brush = hv::test::scriptClass("Engine.Brush");
    classes.mover = hv::test::scriptClass("Engine.Mover");
    classes.pawn = hv::test::scriptClass("Engine.Pawn");
    crowd.world = std::make_unique<hv::World>();
    // The fixed seed and the fixed order of the draws give the same crowd on each run with the
    // same standard library. Drawing inside braces keeps that order, since a braced list is
    // evaluated left to right.
    std::mt19937 rng(861);
    std::uniform_real_distribution<float> place(0, arena);
    std::uniform_real_distribution<float> size(16, 80);
    for (int i = 0; i < 3000; ++i) {
        hv::UObject* actor = hv::test::makeScriptObject("Engine.Pawn", "Walker" + std::to_string(i));
        hv::test::setProperty(actor, hv::offsets::Actor::Location, Vector{place(rng), place(rng), place(rng) / 16});
        hv::test::setProperty(actor, hv::offsets::Actor::CollisionRadius, size(rng));
        hv::test::setProperty(actor, hv::offsets::Actor::CollisionHeight, size(rng));
        hv::test::setProperty<uint32_t>(actor, hv::offsets::Actor::bCollideActors, 1);
        hv::test::setProperty<uint32_t>(actor, hv::offsets::Actor::bIsPawn, 1);
        crowd.world->actors.push_back(actor);
    }
    for (int i = 0; i < 50; ++i) {
        hv::UObject* mover = hv::test::boxBrush("Engine.Mover", "Door" + std::to_string(i), {-32, -32, -32},
                                                {32, 32, 32}, {place(rng), place(rng), place(rng) / 16});
        hv::test::brushModel(mover)->rootOutside = 1;
        hv::rebuildBrushBsp(mover);
        hv::test::setProperty<uint32_t>(mover, hv::offsets::Actor::bCollideActors, 1);
        crowd.world->actors.push_back(mover);
        crowd.movers.push_back(mover);
    }
    // Pawns and movers have to be in the list, with places and sizes set, before the hash is
    // refreshed from it.
    crowd.world->collisionHash.refresh(crowd.world->actors);
    return crowd;
}

void BM_MultiLineCheckThroughCrowd(benchmark::State& state) {
    hv::World& world = *crowdWorld().world;
    std::mt19937 rng(862);
    std::uniform_real_distribution<float> place(0, arena);
    // The segments are drawn ahead of the timed loop, so that only the traces are measured.
    std::vector<std::pair<Vector, Vector>> segments;
    for (int i = 0; i < 1000; ++i) {
        const Vector start{place(rng), place(rng), place(rng) / 16};
        // Each offset lies between -1024 and 1024: a draw of 12288 gives 1536 - 1024 = 512. The
        // traces are level, and one that starts near an edge can end outside the arena.
        const Vector end{start.x + place(rng) / 8 - arena / 16, start.y + place(rng) / 8 - arena / 16, start.z};
        segments.emplace_back(start, end);
    }
    size_t hits = 0;
    for (auto _ : state) {
        for (const auto& [start, end] : segments)
            hits += world.multiLineCheck(start, end, {17, 17, 39}, nullptr, 0x97, 0).size();
    }
    // Using the sum keeps the compiler from dropping the traces as work without a result.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segments.size()));
}
BENCHMARK(BM_MultiLineCheckThroughCrowd)->Unit(benchmark::kMillisecond);

void BM_MoverEncroachCheck(benchmark::State& state) {
    CrowdWorld& crowd = crowdWorld();
    int refused = 0;
    for (auto _ : state) {
        for (hv::UObject* mover : crowd.movers) {
            Vector at;
            // The location is copied bytewise out of the raw property block, which avoids reading
            // it through a pointer of another type.
            std::memcpy(&at, mover->propertyBlock + hv::offsets::Actor::Location, sizeof at);
            // The place asked about is 8 units along x from where the mover stands; the location
            // read above is not written back here.
            refused += crowd.world->encroachCheck(mover, at + Vector{8, 0, 0}, false);
        }
    }
    benchmark::DoNotOptimize(refused);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(crowd.movers.size()));
}
BENCHMARK(BM_MoverEncroachCheck)->Unit(benchmark::kMillisecond);

} // namespace
