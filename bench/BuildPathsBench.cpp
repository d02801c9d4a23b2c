// buildPaths on a maze of 50 rooms (10 × 5, each 512 across and 256 high, 64-unit walls) joined by doors
// 256 wide (the walking Scout is 230 across) into one winding way, with a pawn in every room: the
// candidates left, the path nodes placed and the most iterations one wall walk and the whole run took.
// Before timing, the network of the first run (the nodes and the links definePaths measures between them)
// must hash to the value pinned below, so that a faster build is known to place the same nodes.
#include "NavigationBenchClasses.h"
#include "runtime/world/BrushActors.h"

#include "ai/NavigationPaths.h"
#include "ai/PathLists.h"
#include "geometry/Csg.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorState.h"
#include "world/build/LevelBuildContext.h"
#include "world/build/LevelRebuild.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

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

// The maze's pawns are made without collision and buildPaths turns theirs on; putting it back off gives
// every run the maze as it was made.
void resetPawnCollision(hv::ULevel& level) {
    for (hv::UObject* actor : level.actors)
        if (actor != nullptr && actor->objectClass->name == hv::Name("Pawn"))
            for (const uint64_t flag : {offsets::Actor::bCollideActors, offsets::Actor::bBlockActors,
                                        offsets::Actor::bBlockPlayers})
                hv::actor::setFlag(*actor, flag, false);
}

class NetworkDigest {
public:
    template <class T> void put(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char b : bytes)
            hash_ = (hash_ ^ b) * 0x100000001b3ull;
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

// FNV-1a over the path nodes (actor order, their places), the links between them (ends as node numbers)
// and every node's three lists.
uint64_t networkDigest(const hv::ULevel& level) {
    std::vector<const hv::UObject*> nodes;
    for (const hv::UObject* actor : level.actors)
        if (hv::actor::live(actor) && actor->objectClass->name == hv::Name("PathNode"))
            nodes.push_back(actor);
    auto number = [&](const hv::UObject* node) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] == node)
                return static_cast<int64_t>(i);
        return int64_t{-1};
    };
    NetworkDigest digest;
    digest.put(nodes.size());
    for (const hv::UObject* node : nodes) {
        digest.put(hv::actor::location(*node));
        for (const uint64_t list : {offsets::NavigationPoint::Paths, offsets::NavigationPoint::upstreamPaths,
                                    offsets::NavigationPoint::PrunedPaths})
            for (int i = 0; i < hv::paths::slots; ++i)
                digest.put(hv::paths::slot(*node, list, i));
    }
    digest.put(level.reachSpecs.size());
    for (const hv::ReachSpec& link : level.reachSpecs) {
        digest.put(link.distance);
        digest.put(number(link.start));
        digest.put(number(link.end));
        digest.put(link.collisionRadius);
        digest.put(link.collisionHeight);
        digest.put(link.reachFlags);
        digest.put(link.pruned);
    }
    return digest.value();
}

// The network of the maze's first run; then the links are undefined again.
uint64_t firstNetwork(hv::ULevel& level) {
    hv::removePathNodes(&level);
    resetPawnCollision(level);
    hv::buildPaths(&level, 1);
    hv::definePaths(&level);
    const uint64_t digest = networkDigest(level);
    hv::undefinePaths(&level);
    return digest;
}

constexpr uint64_t mazeNetwork = 0x15991452d41d02d0;

// Each run removes the nodes the previous one placed, as "paths build" does.
void BM_BuildPathsInAMaze(benchmark::State& state) {
    hv::ULevel& level = pathsMaze();
    hv::setEditorMode(true);
    static const uint64_t network = firstNetwork(level);
    if (network != mazeNetwork)
        state.SkipWithError("the maze's path network is not the one pinned");
    hv::NodePlacementCounts counts;
    int32_t placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hv::removePathNodes(&level);
        resetPawnCollision(level);
        state.ResumeTiming();
        placed = hv::buildPaths(&level, 1, &counts);
    }
    hv::setEditorMode(false);
    state.counters["candidates"] = counts.candidates;
    state.counters["nodes"] = placed;
    state.counters["longestWall"] = counts.longestExploration;
    state.counters["iterations"] = static_cast<double>(counts.explorationIterations);
}
BENCHMARK(BM_BuildPathsInAMaze)->Unit(benchmark::kMillisecond);

} // namespace
