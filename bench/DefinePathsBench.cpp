// definePaths on square grids of path nodes 256 units apart in one open room (10 × 10, 20 × 20, 40 × 40
// nodes), undefined before each run; the links made are counted.
#include "NavigationBenchClasses.h"
#include "runtime/world/BrushActors.h"

#include "ai/NavigationPaths.h"
#include "geometry/Csg.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelBuildContext.h"
#include "world/build/LevelRebuild.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

using hv::bench::buildNavigationClasses;

using hv::Vector;
namespace offsets = hv::offsets;

constexpr float spacing = 256;

// A room holding side × side path nodes, made once per size.
hv::ULevel& grid(int side) {
    // A size is built on its first request and kept for the life of the process, so repeated runs
    // of a benchmark reuse the same level and its actors.
    static std::map<int, hv::ULevel*> levels;
    // Looking up a new size inserts a null pointer, which is how an unbuilt grid is told from a
    // built one. The reference names the map's own slot, so the assignment to level below is what
    // stores the grid.
    hv::ULevel*& level = levels[side];
    if (level != nullptr)
        return *level;
    buildNavigationClasses();
    const std::string name = "PathGrid" + std::to_string(side);
    level = hv::test::makeObject<hv::ULevel>(name);
    level->model = hv::test::makeObject<hv::UModel>(name + "Model");
    level->model->polys = hv::test::makeObject<hv::UPolys>(name + "Polys");
    hv::UObject* info = hv::test::makeScriptObject("Engine.LevelInfo", name + "Info");
    hv::test::setProperty(info, offsets::ZoneInfo::ZoneGravity, Vector{0, 0, -950});
    level->actors.push_back(info);
    int made = 0;
    // Adds a box spanning lo to hi as a static, subtractive brush. The counter only keeps the
    // names apart: Brush0 is the builder brush and Brush1 the room.
    auto brush = [&](Vector lo, Vector hi) {
        hv::UObject* actor = hv::test::boxBrush("Engine.Brush", name + "Brush" + std::to_string(made++),
                                                {0, 0, 0}, hi - lo, lo);
        hv::test::setProperty<uint32_t>(actor, offsets::Actor::bStatic, 1);
        hv::test::setProperty<uint8_t>(actor, offsets::Brush::CsgOper, static_cast<uint8_t>(hv::CsgSubtract));
        level->actors.push_back(actor);
    };
    brush({0, 0, 0}, {16, 16, 16}); // the builder brush, left out
    // For side 10 the room is 2560 units square and 512 high.
    const float extent = static_cast<float>(side) * spacing;
    brush({0, 0, 0}, {extent, extent, 512});
    hv::BuildContext build = hv::levelBuildContext();
    // The rebuild runs while the level holds only its info and the two brushes; the path nodes are
    // added afterwards.
    hv::csgRebuild(build, level);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            hv::UObject* node =
                hv::test::makeScriptObject("Engine.PathNode", name + "Node" + std::to_string(y * side + x));
            // The half step centres each node in its cell: for side 10 the x values run from 128
            // to 2432, leaving 128 units to the wall at either end.
            const Vector at{(static_cast<float>(x) + 0.5f) * spacing,
                            (static_cast<float>(y) + 0.5f) * spacing, 40};
            hv::test::setProperty(node, offsets::Actor::Location, at);
            hv::test::setProperty<float>(node, offsets::Actor::CollisionRadius, 20);
            hv::test::setProperty<float>(node, offsets::Actor::CollisionHeight, 40);
            // Points the node's region at the level info, the object that was given the gravity
            // above.
            hv::test::setProperty<hv::UObject*>(node, offsets::Actor::Region, info);
            level->actors.push_back(node);
        }
    }
    return *level;
}

void BM_DefinePathsOnAGrid(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    hv::ULevel& level = grid(side);
    // Editor mode is switched on only after the grid stands and off again after the loop, so it
    // does not carry over into benchmarks run later in the process.
    hv::setEditorMode(true);
    size_t links = 0;
    for (auto _ : state) {
        // The grid outlives a run, so links from an earlier pass are removed first. This removal
        // is inside the timed loop and counts towards the result.
        hv::undefinePaths(&level);
        hv::definePaths(&level);
        links = level.reachSpecs.size();
    }
    hv::setEditorMode(false);
    state.counters["nodes"] = side * side;
    state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(BM_DefinePathsOnAGrid)->Arg(10)->Arg(20)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
