// The best-first route search over square grids of navigation points linked both ways to their four
// neighbours (lengths 100 to 130), from one corner toward an end point at the centre, with the marks
// reset before each search as the route natives do. On the 1000-node grid the end point is found after
// about half the nodes; on the 5000-node grid the search reaches the 1001-node limit first, the most work
// one search may do.
#include "runtime/world/BrushActors.h"

#include "ai/PathSearch.h"
#include "ai/Reachability.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/ULevel.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using hv::Vector;
namespace offsets = hv::offsets;

// One built grid. Nodes are stored row by row, so column x of row y is nodes[y * side + x]. The
// level holds the reach specs, which the nodes' path lists refer to by index.
struct Grid {
    hv::ULevel* level = nullptr;
    hv::UObject* info = nullptr;
    std::vector<hv::UObject*> nodes;
};

// Runs its body once per process, however many grid sizes are built. The script classes have to
// exist before the offsets are bound and the navigation point class is looked up.
void prepareClasses() {
    static bool prepared = false;
    if (prepared)
        return;
    hv::registerEngineResources();
    hv::test::buildScriptClasses({"Engine"});
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    hv::engineClasses().navigationPoint = hv::test::scriptClass("Engine.NavigationPoint");
    prepared = true;
}

// Puts index into the first free slot of a list of 16 int32 values, which starts list bytes into
// the node's property block; -1 marks a free slot. A node's third link, for instance, goes to list
// + 8. With all slots taken the index is dropped, which the grid does not come near: a node has at
// most four links each way.
void append(hv::UObject* node, uint64_t list, int32_t index) {
    for (uint64_t i = 0; i < 16; ++i) {
        auto* slot = reinterpret_cast<int32_t*>(node->propertyBlock + list + 4 * i);
        if (*slot == -1) {
            *slot = index;
            // Without this return the index would fill every remaining free slot too.
            return;
        }
    }
}

// A side × side grid, 128 units apart.
Grid& routeGrid(int side) {
    // A std::map keeps references to its elements valid when others are added, so a returned grid
    // stays usable after another size is built.
    static std::map<int, Grid> grids;
    Grid& g = grids[side];
    // A new side gets an empty Grid from the lookup above, so a null level means it has yet to be
    // built.
    if (g.level != nullptr)
        return g;
    prepareClasses();
    const std::string tag = "Grid" + std::to_string(side);
    g.level = hv::test::makeObject<hv::ULevel>(tag);
    g.info = hv::test::makeScriptObject("Engine.LevelInfo", tag + "Info");
    g.level->actors.push_back(g.info);
    // Seeded with the side, so a grid size gets the same link lengths from run to run with the
    // same standard library.
    std::mt19937 rng(static_cast<unsigned>(side));
    std::uniform_int_distribution<int32_t> length(100, 130);
    for (int i = 0; i < side * side; ++i) {
        hv::UObject* n = hv::test::makeScriptObject("Engine.NavigationPoint", tag + "N" + std::to_string(i));
        hv::test::setProperty(n, offsets::Actor::Location,
                              Vector{128.0f * static_cast<float>(i % side), 128.0f * static_cast<float>(i / side), 40});
        // All slots must read -1 before any linking, since append() takes only those as free, and
        // a 0 would stand for reach spec 0.
        for (const uint64_t list : {offsets::NavigationPoint::Paths, offsets::NavigationPoint::PrunedPaths,
                                    offsets::NavigationPoint::upstreamPaths})
            for (uint64_t k = 0; k < 16; ++k)
                hv::test::setProperty<int32_t>(n, list + 4 * k, -1);
        // Threads the nodes into one list: the level info points at the first, and each later node
        // hangs on the one before it.
        hv::test::setProperty<hv::UObject*>(g.nodes.empty() ? g.info : g.nodes.back(),
                                            g.nodes.empty() ? offsets::LevelInfo::NavigationPointList
                                                            : offsets::NavigationPoint::nextNavigationPoint,
                                            n);
        g.nodes.push_back(n);
    }
    // Adds a one-way link. The index is read before the push, so it is the position the new spec
    // will have, and it is entered at both ends: outgoing at from, upstream at to. The two
    // directions between a pair are separate specs, each with its own drawn length.
    auto link = [&](hv::UObject* from, hv::UObject* to) {
        const auto index = static_cast<int32_t>(g.level->reachSpecs.size());
        g.level->reachSpecs.push_back(hv::ReachSpec{length(rng), from, to, 60, 60, 1, 0});
        append(from, offsets::NavigationPoint::Paths, index);
        append(to, offsets::NavigationPoint::upstreamPaths, index);
    };
    // Each node is linked only with its neighbours at x + 1 and y + 1, so every pair is handled
    // once. A side of 32 has 2 × 32 × 31 = 1984 pairs and so 3968 specs.
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            hv::UObject* n = g.nodes[static_cast<size_t>(y * side + x)];
            if (x + 1 < side) {
                link(n, g.nodes[static_cast<size_t>(y * side + x + 1)]);
                link(g.nodes[static_cast<size_t>(y * side + x + 1)], n);
            }
            if (y + 1 < side) {
                link(n, g.nodes[static_cast<size_t>((y + 1) * side + x)]);
                link(g.nodes[static_cast<size_t>((y + 1) * side + x)], n);
            }
        }
    }
    return g;
}

void BM_RouteSearchAcrossAGrid(benchmark::State& state) {
    Grid& g = routeGrid(static_cast<int>(state.range(0)));
    hv::World world;
    world.level = g.level;
    world.levelInfo = g.info;
    hv::UObject* pawn = hv::test::makeScriptObject("Engine.Pawn", "GridWalker" + std::to_string(state.range(0)));
    hv::test::setProperty<float>(pawn, offsets::Actor::CollisionRadius, 17);
    hv::test::setProperty<float>(pawn, offsets::Actor::CollisionHeight, 39);
    hv::test::setProperty<uint32_t>(pawn, offsets::Pawn::bCanWalk, 1);
    // Derived from the pawn, so it is read after the size and the walking flag are set.
    const int32_t flags = hv::pawnReachFlags(*pawn);
    // The corner the search sets out from: it is given weight 0 below and passed to routeSearch as
    // the starting node.
    hv::UObject* goal = g.nodes.front();
    const auto side = static_cast<size_t>(state.range(0));
    // The middle row and column: 16 * 32 + 16 = 528 for a side of 32, and 35 * 71 + 35 = 2520 for
    // 71.
    hv::UObject* end = g.nodes[side / 2 * side + side / 2];
    int64_t found = 0;
    for (auto _ : state) {
        // Comes before the two writes below, so that the reset cannot undo the end mark or the
        // starting weight. All three are part of the timed work.
        hv::resetPathMarks(world, *pawn);
        hv::test::setProperty<uint32_t>(end, offsets::NavigationPoint::bEndPoint, 1);
        hv::test::setProperty<int32_t>(goal, offsets::NavigationPoint::visitedWeight, 0);
        hv::UObject* reached = nullptr;
        found += hv::routeSearch(world, *pawn, *goal, reached, false, flags) ? 1 : 0;
        benchmark::DoNotOptimize(reached);
    }
    // Averaged over the iterations, this reads 1 when every search found the end point and 0 when
    // none did.
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    state.counters["nodes"] = static_cast<double>(g.nodes.size());
}
// 32 × 32 = 1024 and 71 × 71 = 5041 nodes.
BENCHMARK(BM_RouteSearchAcrossAGrid)->Arg(32)->Arg(71)->Unit(benchmark::kMicrosecond);

} // namespace
