#include "MazeLevel.h"
#include "NullRenderDevice.h"

#include "render/scene/SceneRenderer.h"
#include "render/support/SceneRendererProbe.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int frameWidth = 1600;
constexpr int frameHeight = 900;

// One view's CPU work: visibility, the volumetric list, both surface calls into a device that draws
// nothing. Argument 1 picks the camera: 0 inside the maze, 1 high above it looking down over most walls.
void BM_SceneFrame(benchmark::State& state) {
    ::bench::MazeLevel maze(static_cast<int>(state.range(0)));
    hv::SceneRenderer renderer(std::make_unique<NullRenderDevice>());
    renderer.buildLevelGeometry(&maze.level, {});
    renderer.setFixedTime(1.0);
    renderer.beginFrame(frameWidth, frameHeight);
    hv::SceneRendererProbe probe(renderer);
    probe.visibilityWidth = frameWidth;
    probe.visibilityHeight = frameHeight;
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
        benchmark::DoNotOptimize(probe.activeBatches.data());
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
    ::bench::MazeLevel maze(10000);
    hv::SceneRenderer renderer(std::make_unique<NullRenderDevice>());
    renderer.setFixedTime(1.0);
    hv::SceneRendererProbe probe(renderer);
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
        benchmark::DoNotOptimize(probe.activeBatches.data());
    }
    const double frameMs = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC /
                           static_cast<double>(state.iterations());
    state.counters["cpuMsPerFrame"] = frameMs;
    state.counters["shareOf16.7ms"] = frameMs / frameBudgetMs;
}
BENCHMARK(BM_FourPaneFrame)->Unit(benchmark::kMillisecond);

} // namespace
