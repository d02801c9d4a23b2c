// The world's collision: box queries and refreshes of the collision hash against a plain scan of the
// actors, and line and swept-box traces through a rebuilt level of some 20,000 nodes.
#include "runtime/world/BrushActors.h"

#include "geometry/Csg.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/build/LevelBuildContext.h"
#include "world/build/LevelRebuild.h"
#include "world/collision/CollisionHash.h"
#include "world/collision/ModelTraces.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using hv::Vector;

// Both fixtures call this first, and only the first call does the work. The Actor and Brush
// offsets that setProperty and read use are bound here, after the script classes are built, so it
// must run before an actor is made or read.
void prepareClasses() {
    static bool prepared = false;
    if (prepared)
        return;
    hv::registerEngineResources();
    hv::test::buildScriptClasses({"Engine"});
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    hv::engineClasses().brush = hv::test::scriptClass("Engine.Brush");
    prepared = true;
}

// Side of the square in which actors and query boxes are placed. Heights are divided by 16, so z
// runs only to 1024 and the crowd is spread out flat.
constexpr float arena = 16384;

// 3,000 colliding actors of radius 16 to 80 spread over the arena.
std::vector<hv::UObject*>& crowd() {
    // Built once and shared by the three hash benchmarks. BM_CollisionHashRefresh moves some of
    // these actors, so it is registered last: the box query and the plain scan before it then
    // measure the same positions and can be compared.
    static std::vector<hv::UObject*> actors;
    if (!actors.empty())
        return actors;
    prepareClasses();
    // The fixed seed gives the same crowd on each run with a given standard library, which keeps
    // timings comparable.
    std::mt19937 rng(85);
    std::uniform_real_distribution<float> place(0, arena);
    std::uniform_real_distribution<float> size(16, 80);
    for (int i = 0; i < 3000; ++i) {
        hv::UObject* actor = hv::test::makeScriptObject("Engine.Pawn", "Crowd" + std::to_string(i));
        // Braced initialisers are evaluated from left to right, so the three draws go to x, y and
        // z in a fixed order. Plain function arguments would not promise that.
        hv::test::setProperty(actor, hv::offsets::Actor::Location, Vector{place(rng), place(rng), place(rng) / 16});
        hv::test::setProperty(actor, hv::offsets::Actor::CollisionRadius, size(rng));
        hv::test::setProperty(actor, hv::offsets::Actor::CollisionHeight, size(rng));
        hv::test::setProperty<uint32_t>(actor, hv::offsets::Actor::bCollideActors, 1);
        actors.push_back(actor);
    }
    return actors;
}

// 10,000 query boxes of 32 to 512 units.
std::vector<std::pair<Vector, Vector>> queryBoxes() {
    std::vector<std::pair<Vector, Vector>> boxes;
    std::mt19937 rng(86);
    std::uniform_real_distribution<float> place(0, arena);
    std::uniform_real_distribution<float> half(16, 256);
    for (int i = 0; i < 10000; ++i) {
        const Vector centre{place(rng), place(rng), place(rng) / 16};
        // These are half sizes, added on both sides of the centre, so 16 to 256 here gives boxes
        // 32 to 512 long on each axis.
        const Vector extent{half(rng), half(rng), half(rng)};
        boxes.emplace_back(centre - extent, centre + extent);
    }
    return boxes;
}

// Copies the value out byte by byte, which avoids alignment and aliasing trouble with the raw
// property block. T must be trivially copyable and match the property stored at the offset,
// because nothing here checks either.
template <class T> T read(const hv::UObject* actor, uint64_t offset) {
    T value;
    std::memcpy(&value, actor->propertyBlock + offset, sizeof value);
    return value;
}

void BM_CollisionHashBoxQuery(benchmark::State& state) {
    hv::CollisionHash hash;
    // Filling the hash before the loop leaves only the queries in the timing.
    hash.refresh(crowd());
    const auto boxes = queryBoxes();
    size_t found = 0;
    for (auto _ : state) {
        for (const auto& [lo, hi] : boxes)
            found += hash.boxQuery(lo, hi).size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(boxes.size()));
}
BENCHMARK(BM_CollisionHashBoxQuery)->Unit(benchmark::kMillisecond);

// The same queries as a plain scan of every actor's box.
void BM_CollisionHashPlainScan(benchmark::State& state) {
    const std::vector<hv::UObject*>& actors = crowd();
    const auto boxes = queryBoxes();
    size_t found = 0;
    for (auto _ : state) {
        for (const auto& [lo, hi] : boxes) {
            for (const hv::UObject* actor : actors) {
                const Vector at = read<Vector>(actor, hv::offsets::Actor::Location);
                const float r = read<float>(actor, hv::offsets::Actor::CollisionRadius);
                const float h = read<float>(actor, hv::offsets::Actor::CollisionHeight);
                // Two boxes overlap unless they lie apart on some axis. The radius is the half
                // size in x and y, the height the half size in z. The comparisons are strict, so
                // touching counts: an actor at x = 100 with r = 20 spans 80 to 120 and is found by
                // a box starting at 120, but not by one starting at 121.
                found += !(lo.x > at.x + r || at.x - r > hi.x || lo.y > at.y + r || at.y - r > hi.y ||
                           lo.z > at.z + h || at.z - h > hi.z);
            }
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(boxes.size()));
}
BENCHMARK(BM_CollisionHashPlainScan)->Unit(benchmark::kMillisecond);

// One tick's refresh with a tenth of the actors moved.
void BM_CollisionHashRefresh(benchmark::State& state) {
    std::vector<hv::UObject*>& actors = crowd();
    hv::CollisionHash hash;
    // The first refresh takes in all the actors, so the timed ones measure an update and not the
    // first filling.
    hash.refresh(actors);
    std::mt19937 rng(87);
    std::uniform_real_distribution<float> place(0, arena);
    for (auto _ : state) {
        // Writing the new positions is kept out of the timing. With 3,000 actors and a step of 10,
        // 300 are moved before each refresh, while the item count below still covers all 3,000, as
        // the refresh is given the whole list.
        state.PauseTiming();
        for (size_t i = 0; i < actors.size(); i += 10)
            hv::test::setProperty(actors[i], hv::offsets::Actor::Location, Vector{place(rng), place(rng), 0});
        state.ResumeTiming();
        hash.refresh(actors);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(actors.size()));
}
BENCHMARK(BM_CollisionHashRefresh)->Unit(benchmark::kMicrosecond);

// A hall carved out of solid space with 2,000 pillars standing in it (some 20,000 nodes), rebuilt as the
// editor rebuilds a level.
hv::UModel& pillarLevel() {
    // Kept for the whole process, so that the costly rebuild happens once and the line and box
    // traces run through the same tree.
    static hv::ULevel* level = nullptr;
    if (level != nullptr)
        return *level->model;
    prepareClasses();
    level = hv::test::makeObject<hv::ULevel>("CollisionHall");
    level->model = hv::test::makeObject<hv::UModel>("CollisionHallModel");
    level->model->polys = hv::test::makeObject<hv::UPolys>("CollisionHallPolys");
    level->actors.push_back(hv::test::makeScriptObject("Engine.LevelInfo", "CollisionHallInfo"));
    int made = 0;
    // Makes a static box brush from corner lo to corner hi and appends it to the level. The
    // counter gives each brush its own name. The order of the calls matters, since the pillars can
    // only be added to a hall that has already been subtracted.
    auto brush = [&](Vector lo, Vector hi, int32_t operation) {
        hv::UObject* actor = hv::test::boxBrush("Engine.Brush", "CollisionBrush" + std::to_string(made++), {0, 0, 0},
                                                hi - lo, lo);
        hv::test::setProperty<uint32_t>(actor, hv::offsets::Actor::bStatic, 1);
        hv::test::setProperty<uint8_t>(actor, hv::offsets::Brush::CsgOper, static_cast<uint8_t>(operation));
        level->actors.push_back(actor);
    };
    brush({0, 0, 0}, {16, 16, 16}, hv::CsgSubtract); // the builder brush, left out
    brush({0, 0, 0}, {8192, 8192, 1024}, hv::CsgSubtract);
    std::mt19937 rng(88);
    // The ranges keep each pillar inside the hall: a corner at 8000 plus a width of 128 ends at
    // 8128, short of 8192, and a height of at most 900 stays below the ceiling at 1024. Pillars
    // may overlap one another.
    std::uniform_real_distribution<float> place(64, 8000);
    std::uniform_real_distribution<float> width(32, 128);
    std::uniform_real_distribution<float> height(64, 900);
    for (int i = 0; i < 2000; ++i) {
        const Vector lo{place(rng), place(rng), 0};
        brush(lo, {lo.x + width(rng), lo.y + width(rng), height(rng)}, hv::CsgAdd);
    }
    hv::BuildContext build = hv::levelBuildContext();
    hv::csgRebuild(build, level);
    return *level->model;
}

// Both ends of each segment lie at least 16 units inside the hall's walls, floor and ceiling: 16
// to 8176 of 8192 across, 16 to 1008 of 1024 up. Nothing keeps an end out of a pillar.
std::vector<std::pair<Vector, Vector>> traceSegments() {
    std::vector<std::pair<Vector, Vector>> segments;
    std::mt19937 rng(89);
    std::uniform_real_distribution<float> place(16, 8176);
    std::uniform_real_distribution<float> up(16, 1008);
    for (int i = 0; i < 1000; ++i)
        segments.emplace_back(Vector{place(rng), place(rng), up(rng)}, Vector{place(rng), place(rng), up(rng)});
    return segments;
}

// Shared body of the two trace benchmarks, which differ only in the extent. The level and the
// segments are made before the loop, so whichever benchmark runs first pays for the rebuild
// outside its timing.
void traceBench(benchmark::State& state, Vector extent) {
    const hv::UModel& model = pillarLevel();
    const auto segments = traceSegments();
    int hits = 0;
    for (auto _ : state) {
        for (const auto& [start, end] : segments) {
            // A fresh hit for each segment, so no result carries over into the next trace.
            hv::ModelHit hit;
            hits += hv::modelTrace(model, nullptr, start, end, extent, 0, hit);
        }
    }
    benchmark::DoNotOptimize(hits);
    // Reported because the cost of a trace depends on the size of the tree it goes through.
    state.counters["nodes"] = static_cast<double>(model.nodes.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segments.size()));
}

// The empty extent makes the trace a plain line.
void BM_LineTrace(benchmark::State& state) { traceBench(state, {}); }
BENCHMARK(BM_LineTrace)->Unit(benchmark::kMillisecond);

void BM_SweptBoxTrace(benchmark::State& state) { traceBench(state, {17, 17, 39}); }
BENCHMARK(BM_SweptBoxTrace)->Unit(benchmark::kMillisecond);

} // namespace
