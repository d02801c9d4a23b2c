// One world frame over 2,000 actors, 200 of them scripted pawns with running timers, fear and bleeding;
// every actor has a timer and the pawns also run their native update.
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/resources/ResourceFactories.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<hv::World> tickedWorld() {
    hv::registerEngineResources();
    hv::test::buildScriptClasses();
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    hv::bindFireOffsets(resolver);
    hv::bindExtensionOffsets(resolver);
    hv::bindRidAruOffsets(resolver);
    hv::bindGameOffsets(resolver);
    auto world = std::make_unique<hv::World>();
    world->levelInfo = hv::test::makeScriptObject("Engine.LevelInfo", "TickLevelInfo");
    // Entry 0 is the level info and entry 1 is empty, so the first actor made below lands at index
    // 2, where ticking starts.
    world->actors = {world->levelInfo, nullptr};
    world->firstTickedIndex = 2;
    for (int i = 0; i < 2000; ++i) {
        const bool pawn = i % 10 == 0;
        hv::UObject* a = hv::test::makeScriptObject(pawn ? "Halvan.ScriptedPawn" : "Engine.Actor",
                                                    "Ticked" + std::to_string(i));
        // At 0.016 seconds a tick, 1e9 seconds is 62.5 billion ticks away, so the timer keeps
        // running without coming due during the benchmark.
        hv::setScriptValueAt<float>(*a, hv::offsets::Actor::TimerRate, 1e9f);
        if (pawn) {
            hv::setScriptValueAt<uint32_t>(*a, hv::offsets::Actor::bIsPawn, 1);
            // With a decay of 1 per second a tick would take off 0.016, but neighbouring floats
            // near 1e9 are 64 apart, so such a subtraction rounds back to 1e9 and the fear does
            // not run out.
            hv::setScriptValueAt<float>(*a, hv::offsets::ScriptedPawn::FearLevel, 1e9f);
            hv::setScriptValueAt<float>(*a, hv::offsets::ScriptedPawn::FearDecayRate, 1.0f);
            hv::setScriptValueAt<float>(*a, hv::offsets::ScriptedPawn::AlarmTimer, 1e9f);
            hv::setScriptValueAt<uint32_t>(*a, hv::offsets::ScriptedPawn::bCanBleed, 1);
            hv::setScriptValueAt<float>(*a, hv::offsets::ScriptedPawn::BleedRate, 1.0f);
            hv::setScriptValueAt<float>(*a, hv::offsets::ScriptedPawn::ClotPeriod, 1e9f);
        }
        world->actors.push_back(a);
    }
    return world;
}

void worldTick(benchmark::State& state) {
    // Built once, ahead of the timed loop, and kept between runs, so each run ticks on from the
    // state the last one left.
    static std::unique_ptr<hv::World> world = tickedWorld();
    for (auto _ : state)
        world->tick(0.016f);
    // Counts the 2000 made actors and leaves out the level info and the empty entry.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(worldTick)->Unit(benchmark::kMicrosecond);

} // namespace
