/*
 * Times how long the scene renderer takes to turn a level's BSP surfaces into its geometry
 * batches, with a device that stands in for a real one. A synthetic floor is built once, before
 * timing, with its nodes, surfaces, vertices and lightmap records tied together by index. Each
 * round then releases the renderer's level and builds it anew, and a probe gives access to the
 * resulting batches so that the work is not optimised away.
 */
#include "NullRenderDevice.h"

#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "render/scene/SceneRenderer.h"
#include "render/support/SceneRendererProbe.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A floor of `count` 32-unit quads, each its own surface with a 4 × 4 lightmap, over eight textures;
// every eighth surface two-sided, every sixteenth a mirror.
struct FloorLevel {
    std::vector<std::unique_ptr<hv::UTexture>> textures;
    hv::UModel model;
    hv::ULevel level;

    explicit FloorLevel(int count) {
        for (int t = 0; t < 8; ++t) {
            textures.push_back(std::make_unique<hv::UTexture>());
            hv::MipMap mip;
            mip.uSize = mip.vSize = 64;
            textures.back()->mips.push_back(mip);
        }
        model.vectors = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
        model.zones.resize(64);
        const int side = 100;
        for (int i = 0; i < count; ++i) {
            // Quads fill rows of 100: number 250 lies in column 50 of row 2, at x = 1600 and y =
            // 64.
            const float x = static_cast<float>(i % side) * 32.0f, y = static_cast<float>(i / side) * 32.0f;
            // Serves as both the first point and the first vert of the quad. That holds only
            // because each point is pushed together with exactly one vert, which keeps the two
            // lists equally long.
            const auto first = static_cast<int32_t>(model.points.size());
            for (const hv::Vector& p :
                 {hv::Vector{x, y, 0}, {x + 32, y, 0}, {x + 32, y + 32, 0}, {x, y + 32, 0}}) {
                model.points.push_back(p);
                model.verts.push_back({static_cast<int32_t>(model.points.size() - 1), -1});
            }
            hv::LightMapIndex map;
            map.samplesU = map.samplesV = 4;
            map.spacingU = map.spacingV = 8.0f;
            map.pan = {x, y, 0};
            model.lightMaps.push_back(map);
            hv::BspSurf surf;
            surf.texture = textures[static_cast<size_t>(i % 8)].get();
            // Texture and flags both follow from i, so flagged surfaces all use texture 0: surface
            // 8 gets the first flag alone, surface 16 gets both.
            surf.polyFlags = (i % 8 == 0 ? 0x100u : 0u) | (i % 16 == 0 ? 0x8000000u : 0u);
            surf.basePoint = first;
            surf.normalVector = 0;
            surf.textureUVector = 1;
            surf.textureVVector = 2;
            surf.lightMap = i;
            model.surfs.push_back(surf);
            hv::BspNode node;
            node.plane = {0, 0, 1, 0};
            node.surf = i;
            node.firstVert = first;
            node.vertexCount = 4;
            // The second zone cycles through 1 to 4, which must stay below the 64 zones made
            // above.
            node.zone = {0, static_cast<uint8_t>(1 + i % 4)};
            model.nodes.push_back(node);
        }
        // Points into this same object, as the surfaces point to textures it owns, so the floor
        // must stay in place while the renderer uses it.
        level.model = &model;
    }
};

void BM_LevelGeometryBuild(benchmark::State& state) {
    FloorLevel floor(static_cast<int>(state.range(0)));
    hv::SceneRenderer renderer(std::make_unique<NullRenderDevice>());
    hv::SceneRendererProbe probe(renderer);
    const std::vector<hv::UObject*> actors;
    for (auto _ : state) {
        // Makes each round build from nothing. The release is inside the timed loop and counts
        // too.
        renderer.releaseLevel();
        renderer.buildLevelGeometry(&floor.level, actors);
        benchmark::DoNotOptimize(probe.levelGeometry.batches.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LevelGeometryBuild)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
