// One editor frame on a 20,000-node level: the whole interface built (menus, columns, the four panes with
// the perspective pane's render through a device that draws nothing) against a budget of 3 ms. The GUI's
// own GL drawing of the frame is left out.
#include "GuiBenchWindow.h"
#include "MazeLevel.h"
#include "NullRenderDevice.h"

#include "editor/program/Editor.h"
#include "render/scene/SceneRenderer.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <memory>

namespace {

constexpr int frameWidth = 1600;
constexpr int frameHeight = 900;
constexpr double budgetSeconds = 0.003;

void BM_EditorFrame(benchmark::State& state) {
    ::bench::GuiBenchWindow window(state, frameWidth, frameHeight);
    if (!window.isOpen())
        return;
    {
        ::bench::MazeLevel maze(static_cast<int>(state.range(0)));
        hv::editor::Editor editor(window.program.window, window.options, "halvan");
        editor.setSceneRenderer(std::make_unique<hv::SceneRenderer>(std::make_unique<NullRenderDevice>()));
        editor.sceneRenderer()->setFixedTime(1.0);
        editor.document().adoptLevel(&maze.level, "Maze");
        editor.viewports().rebuildLevelEdges();
        editor.viewports().camera().location = {100, 50, 96};
        editor.viewports().camera().rotation = {0, 3000, 0};
        auto frame = [&] {
            ImGui::NewFrame();
            editor.drawUi(frameWidth, frameHeight);
            ImGui::Render();
        };
        frame(); // the level's geometry is built in the first frame
        double total = 0;
        for (auto _ : state) {
            const auto begin = std::chrono::steady_clock::now();
            frame();
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        }
        state.counters["levelEdges"] = static_cast<double>(editor.viewports().levelEdges().size());
        if (state.iterations() > 0)
            state.counters["of_budget"] = total / static_cast<double>(state.iterations()) / budgetSeconds;
        editor.document().close();
    }
}
BENCHMARK(BM_EditorFrame)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
