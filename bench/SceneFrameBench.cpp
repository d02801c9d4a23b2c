#include "NullRenderDevice.h"

#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "render/SceneRenderer.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int frameWidth = 1600;
constexpr int frameHeight = 900;

// A maze of `count` walls as a BSP tree: every node splits its rectangle in the middle, across its longer
// side, with a full-height wall that leaves a door at one end; the two halves are its children, in
// breadth-first order until `count` nodes exist. Leaves and render bounds as a level build makes them.
struct MazeLevel {
    std::vector<std::unique_ptr<hv::UTexture>> textures;
    hv::UModel model;
    hv::ULevel level;

    explicit MazeLevel(int count) {
        for (int t = 0; t < 8; ++t) {
            textures.push_back(std::make_unique<hv::UTexture>());
            hv::MipMap mip;
            mip.uSize = mip.vSize = 64;
            textures.back()->mips.push_back(mip);
        }
        model.vectors = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        model.zones.resize(64);
        struct Region {
            float x0, y0, x1, y1;
            int32_t parent;
            bool front;
        };
        const float size = 32768.0f, height = 192.0f;
        std::deque<Region> queue{{-size, -size, size, size, -1, false}};
        while (!queue.empty() && static_cast<int>(model.nodes.size()) < count) {
            const Region r = queue.front();
            queue.pop_front();
            const auto index = static_cast<int32_t>(model.nodes.size());
            const bool alongY = r.x1 - r.x0 >= r.y1 - r.y0; // the wall runs along y at x = c
            const float c = alongY ? (r.x0 + r.x1) / 2 : (r.y0 + r.y1) / 2;
            const float a = alongY ? r.y0 : r.x0, b = alongY ? r.y1 : r.x1;
            const float door = a + (b - a) * (index % 2 == 0 ? 0.8f : 0.0f);
            const float from = index % 2 == 0 ? a : a + (b - a) * 0.2f, to = index % 2 == 0 ? door : b;
            const auto first = static_cast<int32_t>(model.points.size());
            auto point = [&](float along, float z) {
                model.points.push_back(alongY ? hv::Vector{c, along, z} : hv::Vector{along, c, z});
                model.verts.push_back({static_cast<int32_t>(model.points.size() - 1), -1});
            };
            point(from, 0);
            point(to, 0);
            point(to, height);
            point(from, height);
            hv::BspSurf surf;
            surf.texture = textures[static_cast<size_t>(index % 8)].get();
            surf.polyFlags = index % 11 == 0 ? 0x100u : 0u;
            surf.basePoint = first;
            surf.normalVector = alongY ? 0 : 1;
            surf.textureUVector = alongY ? 1 : 0;
            surf.textureVVector = 2;
            model.surfs.push_back(surf);
            hv::BspNode node;
            node.plane = alongY ? hv::Plane{1, 0, 0, c} : hv::Plane{0, 1, 0, c};
            node.surf = index;
            node.firstVert = first;
            node.vertexCount = 4;
            node.zone = {1, 1};
            node.zoneMask = 2;
            node.back = node.front = -1;
            node.renderBound = static_cast<int32_t>(model.bounds.size());
            model.bounds.push_back({{r.x0, r.y0, 0}, {r.x1, r.y1, height}, 1});
            node.leaf = {static_cast<int32_t>(model.leaves.size()),
                         static_cast<int32_t>(model.leaves.size() + 1)};
            model.leaves.resize(model.leaves.size() + 2);
            model.nodes.push_back(node);
            if (r.parent >= 0)
                (r.front ? model.nodes[static_cast<size_t>(r.parent)].front
                         : model.nodes[static_cast<size_t>(r.parent)].back) = index;
            if (alongY) {
                queue.push_back({r.x0, r.y0, c, r.y1, index, false});
                queue.push_back({c, r.y0, r.x1, r.y1, index, true});
            } else {
                queue.push_back({r.x0, r.y0, r.x1, c, index, false});
                queue.push_back({r.x0, c, r.x1, r.y1, index, true});
            }
        }
        for (hv::Leaf& leaf : model.leaves) {
            leaf.zone = 1;
            leaf.firstVolumetric = -1;
        }
        level.model = &model;
    }
};

// One view's CPU work: visibility, the volumetric list, both surface calls into a device that draws
// nothing. Argument 1 picks the camera: 0 inside the maze, 1 high above it looking down over most walls.
void BM_SceneFrame(benchmark::State& state) {
    MazeLevel maze(static_cast<int>(state.range(0)));
    hv::SceneRenderer renderer(std::make_unique<NullRenderDevice>());
    renderer.buildLevelGeometry(&maze.level, {});
    renderer.setFixedTime(1.0);
    renderer.beginFrame(frameWidth, frameHeight);
    renderer.visibilityWidth = frameWidth;
    renderer.visibilityHeight = frameHeight;
    hv::SceneRenderer::View view;
    if (state.range(1) == 0)
        renderer.makeViewFromRotator(view, {100, 50, 96}, {0, 3000, 0}, 90.0f, 4.0f);
    else
        renderer.makeViewFromRotator(view, {-30000, 0, 12000}, {-4000, 0, 0}, 90.0f, 4.0f);
    size_t visible = 0;
    for (auto _ : state) {
        renderer.buildVisibility(view, nullptr);
        renderer.buildVolumetricLights(view);
        renderer.drawLevelGeometry(view, false);
        renderer.drawLevelGeometry(view, true);
        visible = view.visibility->visibleNodes.size();
        benchmark::DoNotOptimize(renderer.activeBatches.data());
    }
    state.counters["visibleNodes"] = static_cast<double>(visible);
    state.counters["orders"] = static_cast<double>(view.visibility->orderCount);
}
BENCHMARK(BM_SceneFrame)->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);

// A whole frame of the editor's four perspective panes on the maze of 10000 walls: renderScene for each
// quarter of the output, view slots 0 to 3, each from its own camera, into a device that draws nothing.
// The process CPU time per frame is reported against a 60 Hz frame of 16.7 ms.
void BM_FourPaneFrame(benchmark::State& state) {
    constexpr double frameBudgetMs = 16.7;
    MazeLevel maze(10000);
    hv::SceneRenderer renderer(std::make_unique<NullRenderDevice>());
    renderer.setFixedTime(1.0);
    const std::vector<hv::UObject*> actors;
    struct Pane {
        hv::Vector camera;
        hv::Rotator rotation;
    };
    const Pane panes[4] = {{{100, 50, 96}, {0, 3000, 0}},
                           {{-9000, 7000, 120}, {-500, 30000, 0}},
                           {{12000, -15000, 150}, {0, -12000, 0}},
                           {{-30000, 0, 12000}, {-4000, 0, 0}}};
    const int paneWidth = frameWidth / 2, paneHeight = frameHeight / 2;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        renderer.beginFrame(frameWidth, frameHeight);
        for (int slot = 0; slot < 4; ++slot)
            renderer.renderScene(&maze.level, actors, panes[slot].camera, panes[slot].rotation, nullptr,
                                 90.0f, (slot % 2) * paneWidth, (slot / 2) * paneHeight, paneWidth,
                                 paneHeight, slot);
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.activeBatches.data());
    }
    const double frameMs = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC /
                           static_cast<double>(state.iterations());
    state.counters["cpuMsPerFrame"] = frameMs;
    state.counters["shareOf16.7ms"] = frameMs / frameBudgetMs;
}
BENCHMARK(BM_FourPaneFrame)->Unit(benchmark::kMillisecond);

} // namespace
