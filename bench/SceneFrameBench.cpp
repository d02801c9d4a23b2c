#include "MazeLevel.h"
#include "NullRenderDevice.h"

#include "render/SceneRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int frameWidth = 1600;
constexpr int frameHeight = 900;

// One view's CPU work: visibility, the volumetric list, both surface calls into a device that draws
// nothing. Argument 1 picks the camera: 0 inside the maze, 1 high above it looking down over most walls.
void BM_SceneFrame(benchmark::State& state) {
    bench::MazeLevel maze(static_cast<int>(state.range(0)));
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

} // namespace
