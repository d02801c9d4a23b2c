#include "SideBySide.h"
#include "runtime/world/BrushActors.h"

#include "core/WorkerPool.h"

#include "geometry/BuildContext.h"
#include "geometry/Csg.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCsg.h"
#include "world/lighting/LightBuild.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

using hv::Vector;

// A hall of 4096 × 4096 × 1024 carved out of solid space with `pillars` boxes standing on its floor,
// `lights` static lights above them and four movers.
hv::ULevel* pillarHall(int pillars, int lights) {
    static bool prepared = false;
    if (!prepared) {
        hv::registerEngineResources();
        hv::test::buildScriptClasses({"Engine"});
        hv::ClassOffsetResolver resolver;
        hv::bindEngineOffsets(resolver);
        prepared = true;
    }
    static int levels = 0;
    const std::string tag = std::to_string(++levels);
    auto* level = hv::test::makeObject<hv::ULevel>("Hall" + tag);
    level->model = hv::test::makeObject<hv::UModel>("HallModel" + tag);
    level->actors.push_back(hv::test::makeScriptObject("Engine.LevelInfo", "HallInfo" + tag));
    hv::BuildContext build;
    hv::csgBrush(build, hv::test::boxBrush("Engine.Brush", "Hall" + tag, {0, 0, 0}, {4096, 4096, 1024}, {}),
                 *level->model, 0, hv::CsgSubtract, false);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(64.0f, 3900.0f);
    std::uniform_real_distribution<float> width(32.0f, 128.0f);
    std::uniform_real_distribution<float> height(64.0f, 512.0f);
    for (int i = 0; i < pillars; ++i) {
        const Vector lo{place(rng), place(rng), 0};
        const Vector hi{lo.x + width(rng), lo.y + width(rng), height(rng)};
        hv::csgBrush(build,
                     hv::test::boxBrush("Engine.Brush", "Pillar" + tag + "_" + std::to_string(i), lo, hi, {}),
                     *level->model, 0, hv::CsgAdd, false);
    }
    std::uniform_real_distribution<float> above(600.0f, 1000.0f);
    std::uniform_int_distribution<int> radius(10, 40);
    for (int i = 0; i < lights; ++i) {
        hv::UObject* light =
            hv::test::makeScriptObject("Engine.Light", "Lamp" + tag + "_" + std::to_string(i));
        hv::test::setProperty(light, hv::offsets::Actor::Location,
                              Vector{place(rng), place(rng), above(rng)});
        hv::test::setProperty(light, hv::offsets::Actor::LightRadius, static_cast<uint8_t>(radius(rng)));
        hv::test::setProperty<uint8_t>(light, hv::offsets::Actor::LightType, 1);
        hv::test::setProperty<uint32_t>(light, hv::offsets::Actor::bStatic, 1);
        level->actors.push_back(light);
    }
    for (int i = 0; i < 4; ++i) {
        const Vector base{place(rng), place(rng), 550};
        hv::UObject* mover = hv::test::boxBrush("Engine.Mover", "Platform" + tag + "_" + std::to_string(i),
                                                {0, 0, 0}, {128, 128, 16}, base);
        hv::test::setProperty(mover, hv::offsets::Mover::BasePos, base);
        level->actors.push_back(mover);
    }
    return level;
}

void BM_LightBuild(benchmark::State& state) {
    hv::ULevel* level = pillarHall(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    hv::LightingStats stats;
    for (auto _ : state) {
        // Each build appends its runs to the level's light list; start every round from the same list.
        level->model->lights.clear();
        stats = hv::buildLighting(level, nullptr);
        benchmark::DoNotOptimize(level->model->lightBits.data());
    }
    state.counters["surfaces"] = static_cast<double>(level->model->surfs.size());
    state.counters["bitmaps"] = static_cast<double>(stats.bitmaps);
    state.counters["texels"] = static_cast<double>(stats.texels);
}
BENCHMARK(BM_LightBuild)->Args({300, 40})->Unit(benchmark::kMillisecond);

// The same build on the caller alone and on the editor's pool (one worker a core, at most four), round
// after round. Counters: the two medians, ratio = pool over one thread, speedup = its inverse, threads = N.
// A build whose light bits or light list differ between the two ends the benchmark with an error.
void BM_LightBuildThreads(benchmark::State& state) {
    hv::ULevel* level = pillarHall(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    hv::WorkerPool pool(hv::WorkerPool::defaultThreadCount());
    ::bench::SideBySide sides;
    struct Output {
        std::vector<uint8_t> bits;
        std::vector<hv::UObject*> lights;
    } single, pooled;
    // Both sides copy what they made, so that the copy weighs on both alike.
    const auto build = [&](hv::WorkerPool* with, Output& output) {
        level->model->lights.clear();
        hv::buildLighting(level, nullptr, with);
        output.bits = level->model->lightBits;
        output.lights = level->model->lights;
    };
    for (auto _ : state) {
        sides.round([&] { build(nullptr, single); }, [&] { build(&pool, pooled); });
        if (single.bits != pooled.bits || single.lights != pooled.lights) {
            state.SkipWithError("the pool's build differs from the single-threaded one");
            break;
        }
    }
    sides.report(state, "one_thread", "pool");
    const double ratio = state.counters["ratio"];
    state.counters["speedup"] = ratio > 0 ? 1 / ratio : 0;
    state.counters["threads"] = static_cast<double>(pool.size());
}
BENCHMARK(BM_LightBuildThreads)->Args({300, 40})->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace
