// The walking reach test down a corridor 2000 units long, in steps of 128 (the pawn can jump), with the
// level sweeps it makes counted.
#include "runtime/world/BrushActors.h"

#include "ai/Reachability.h"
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
#include "world/World.h"
#include "world/build/LevelBuildContext.h"
#include "world/build/LevelRebuild.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using hv::Vector;
namespace offsets = hv::offsets;

// A world that counts its level sweeps.
class CountingWorld : public hv::World {
public:
    bool traceLevel(hv::TraceHit& hit, const Vector& start, const Vector& end, const Vector& extent,
                    uint32_t levelFlags) override {
        // Counted before forwarding, so a sweep is included whether or not it hits.
        ++sweeps;
        return World::traceLevel(hit, start, end, extent, levelFlags);
    }
    int64_t sweeps = 0;
};

// A corridor [0, 2100] × [0, 128] × [0, 256].
hv::ULevel& corridor() {
    // The level is built on the first call and kept, so further runs of the benchmark get the same
    // one and do not create the named objects again.
    static hv::ULevel* level = nullptr;
    if (level != nullptr)
        return *level;
    hv::registerEngineResources();
    hv::test::buildScriptClasses({"Engine"});
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    // The class lookups need buildScriptClasses to have run, and the engine's class table is
    // filled before the level's actors are made and carved.
    hv::engineClasses().brush = hv::test::scriptClass("Engine.Brush");
    hv::engineClasses().zoneInfo = hv::test::scriptClass("Engine.ZoneInfo");
    hv::engineClasses().levelInfo = hv::test::scriptClass("Engine.LevelInfo");
    level = hv::test::makeObject<hv::ULevel>("ReachCorridor");
    level->model = hv::test::makeObject<hv::UModel>("ReachCorridorModel");
    level->model->polys = hv::test::makeObject<hv::UPolys>("ReachCorridorPolys");
    hv::UObject* info = hv::test::makeScriptObject("Engine.LevelInfo", "ReachCorridorInfo");
    hv::test::setProperty(info, offsets::ZoneInfo::ZoneGravity, Vector{0, 0, -950});
    // Must stay the first actor: the benchmark takes actors[0] as the world's level info.
    level->actors.push_back(info);
    int made = 0;
    // Takes two corners and passes on the size hi - lo, which for the corridor is {2100, 128,
    // 256}. The running number keeps the names apart: ReachBrush0, then ReachBrush1.
    auto brush = [&](Vector lo, Vector hi) {
        hv::UObject* actor =
            hv::test::boxBrush("Engine.Brush", "ReachBrush" + std::to_string(made++), {0, 0, 0}, hi - lo, lo);
        hv::test::setProperty<uint32_t>(actor, offsets::Actor::bStatic, 1);
        // Subtracting makes the inside of the box the open space the pawn walks through.
        hv::test::setProperty<uint8_t>(actor, offsets::Brush::CsgOper, static_cast<uint8_t>(hv::CsgSubtract));
        level->actors.push_back(actor);
    };
    brush({0, 0, 0}, {16, 16, 16}); // the builder brush, left out
    brush({0, 0, 0}, {2100, 128, 256});
    hv::BuildContext build = hv::levelBuildContext();
    hv::csgRebuild(build, level);
    return *level;
}

void BM_WalkReachDownACorridor(benchmark::State& state) {
    // Called ahead of the loop, so building the level is not timed.
    hv::ULevel& level = corridor();
    CountingWorld world;
    world.level = &level;
    world.levelInfo = level.actors[0];
    // The world lists just the level info and the pawn as actors; the brushes stay in the level's
    // own list.
    world.actors.push_back(level.actors[0]);
    hv::UObject* pawn = hv::test::makeScriptObject("Engine.Pawn", "ReachWalker");
    // Midway across the corridor's width of 128 and 40 from its near end. The destination has the
    // same y and z, so the walk is 2040 - 40 = 2000 along x.
    hv::test::setProperty(pawn, offsets::Actor::Location, Vector{40, 64, 22});
    hv::test::setProperty<float>(pawn, offsets::Actor::CollisionRadius, 17);
    hv::test::setProperty<float>(pawn, offsets::Actor::CollisionHeight, 20);
    hv::test::setProperty<float>(pawn, offsets::Pawn::MaxStepHeight, 25);
    for (const uint64_t flag : {offsets::Actor::bMovable, offsets::Actor::bIsPawn, offsets::Actor::bCollideWorld,
                                offsets::Pawn::bCanWalk, offsets::Pawn::bCanJump})
        hv::test::setProperty<uint32_t>(pawn, flag, 1);
    // Writes the object pointer at the start of Region, placing the pawn in the zone of the level
    // info, whose gravity corridor() set to -950 along z.
    hv::test::setProperty<hv::UObject*>(pawn, offsets::Actor::Region, world.levelInfo);
    world.actors.push_back(pawn);
    // Kept outside the loop so that the last result can be reported, which shows whether the timed
    // test reached the destination or gave up early.
    int32_t flags = 0;
    for (auto _ : state) {
        // At 128 a step, 2000 units take at least 16 steps, as 2000 / 128 is about 15.6.
        flags = hv::walkReach(world, *pawn, {2040, 64, 22}, 0, nullptr, 15);
        benchmark::DoNotOptimize(flags);
    }
    state.counters["flags"] = flags;
    // The world is new for each run, so the count starts at 0, and kAvgIterations divides the
    // total by the iterations to give sweeps per test.
    state.counters["sweeps/test"] =
        benchmark::Counter(static_cast<double>(world.sweeps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WalkReachDownACorridor)->Unit(benchmark::kMicrosecond);

} // namespace
