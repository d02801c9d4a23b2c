// buildPaths on a maze of 50 rooms (10 × 5, each 512 across and 256 high, 64-unit walls) joined by doors
// 256 wide (the walking Scout is 230 across) into one winding way, with a pawn in every room: the
// candidates left, the path nodes placed and the most iterations one wall walk and the whole run took.
#include "NavigationBenchClasses.h"
#include "runtime/world/BrushActors.h"

#include "ai/NavigationPaths.h"
#include "geometry/Csg.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "vm/Offsets.h"
#include "world/LevelBuildContext.h"
#include "world/LevelRebuild.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using hv::bench::buildNavigationClasses;

using hv::Vector;
namespace offsets = hv::offsets;

constexpr int columns = 10, rows = 5;
constexpr float room = 512, pitch = 576, height = 256;

// The maze's rooms and doors as subtracted brushes, one pawn a room; made once.
hv::ULevel& pathsMaze() {
    static hv::ULevel* level = nullptr;
    if (level != nullptr)
        return *level;
    buildNavigationClasses();
    level = hv::test::makeObject<hv::ULevel>("Maze");
    level->model = hv::test::makeObject<hv::UModel>("MazeModel");
    level->model->polys = hv::test::makeObject<hv::UPolys>("MazePolys");
    hv::UObject* info = hv::test::makeScriptObject("Engine.LevelInfo", "MazeInfo");
    hv::test::setProperty(info, offsets::ZoneInfo::ZoneGravity, Vector{0, 0, -950});
    level->actors.push_back(info);
    int made = 0;
    auto carve = [&](Vector lo, Vector hi) {
        hv::UObject* actor = hv::test::boxBrush("Engine.Brush", "MazeBrush" + std::to_string(made++), {0, 0, 0},
                                                hi - lo, lo);
        hv::test::setProperty<uint32_t>(actor, offsets::Actor::bStatic, 1);
        hv::test::setProperty<uint8_t>(actor, offsets::Brush::CsgOper, static_cast<uint8_t>(hv::CsgSubtract));
        level->actors.push_back(actor);
    };
    carve({0, 0, 0}, {16, 16, 16}); // the builder brush, left out
    for (int y = 0; y < rows; ++y) {
        const float y0 = static_cast<float>(y) * pitch;
        for (int x = 0; x < columns; ++x) {
            const float x0 = static_cast<float>(x) * pitch;
            carve({x0, y0, 0}, {x0 + room, y0 + room, height});
            if (x + 1 < columns)
                carve({x0 + room, y0 + 128, 0}, {x0 + pitch, y0 + 384, 192});
        }
        // The way winds: up at the right end of even rows, at the left end of odd ones.
        if (y + 1 < rows) {
            const float x0 = y % 2 == 0 ? static_cast<float>(columns - 1) * pitch : 0;
            carve({x0 + 128, y0 + room, 0}, {x0 + 384, y0 + pitch, 192});
        }
    }
    hv::BuildContext build = hv::levelBuildContext();
    hv::csgRebuild(build, level);
    for (int i = 0; i < columns * rows; ++i) {
        hv::UObject* pawn = hv::test::makeScriptObject("Engine.Pawn", "MazePawn" + std::to_string(i));
        const Vector at{static_cast<float>(i % columns) * pitch + room / 2,
                        static_cast<float>(i / columns) * pitch + room / 2, 40};
        hv::test::setProperty(pawn, offsets::Actor::Location, at);
        hv::test::setProperty<float>(pawn, offsets::Actor::CollisionRadius, 17);
        hv::test::setProperty<float>(pawn, offsets::Actor::CollisionHeight, 39);
        hv::test::setProperty<hv::UObject*>(pawn, offsets::Actor::Region, info);
        level->actors.push_back(pawn);
    }
    return *level;
}

// Each run removes the nodes the previous one placed, as "paths build" does.
void BM_BuildPathsInAMaze(benchmark::State& state) {
    hv::ULevel& level = pathsMaze();
    hv::setEditorMode(true);
    hv::NodePlacementCounts counts;
    int32_t placed = 0;
    for (auto _ : state) {
        hv::removePathNodes(&level);
        placed = hv::buildPaths(&level, 1, &counts);
    }
    hv::setEditorMode(false);
    state.counters["candidates"] = counts.candidates;
    state.counters["nodes"] = placed;
    state.counters["longestWall"] = counts.longestExploration;
    state.counters["iterations"] = static_cast<double>(counts.explorationIterations);
}
BENCHMARK(BM_BuildPathsInAMaze)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
