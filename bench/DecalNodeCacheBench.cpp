// The decal node cache over a level model of 50,000 nodes on 5,000 surfaces: building it when the model
// changes, and the lookups of a decal's surfaces once it stands.
#include "package/resources/UModel.h"
#include "support/ClassBuilder.h"
#include "world/World.h"
#include "world/decals/DecalNodeCache.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int32_t nodeCount = 50000;
constexpr int32_t surfaceCount = 5000;

struct DecalLevel {
    std::unique_ptr<hv::World> world;
    hv::UModel* model = nullptr;
};

DecalLevel& decalLevel() {
    static DecalLevel level;
    if (level.world)
        return level;
    level.world = std::make_unique<hv::World>();
    level.model = hv::test::makeObject<hv::UModel>("DecalBenchModel");
    level.model->surfs.resize(surfaceCount);
    level.model->nodes.resize(nodeCount);
    std::mt19937 rng(5150);
    std::uniform_int_distribution<int32_t> surface(0, surfaceCount - 1);
    for (hv::BspNode& node : level.model->nodes) {
        node.surf = surface(rng);
        node.vertexCount = 4;
    }
    return level;
}

void BM_DecalNodeCacheBuild(benchmark::State& state) {
    DecalLevel& level = decalLevel();
    for (auto _ : state) {
        level.world->decalModel = nullptr; // as after a change of the level's model
        benchmark::DoNotOptimize(hv::decalSurfaceNodes(*level.world, *level.model, 0).size());
    }
    state.SetItemsProcessed(state.iterations() * nodeCount);
}
BENCHMARK(BM_DecalNodeCacheBuild)->Unit(benchmark::kMicrosecond);

void BM_DecalNodeCacheLookup(benchmark::State& state) {
    DecalLevel& level = decalLevel();
    int32_t surf = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::decalSurfaceNodes(*level.world, *level.model, surf).data());
        surf = (surf + 7) % surfaceCount;
    }
}
BENCHMARK(BM_DecalNodeCacheLookup);

} // namespace
