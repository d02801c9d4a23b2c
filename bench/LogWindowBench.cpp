// One frame of the Log window over a full log (10000 lines) against one over only as many lines as its
// clipper shows: the difference is the cost of the per-frame copy and the clipper's skipping.
#include "GuiBenchWindow.h"

#include "editor/program/Editor.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

namespace {

void BM_LogWindowFrame(benchmark::State& state) {
    ::bench::GuiBenchWindow window(state, 1280, 720);
    if (!window.isOpen())
        return;
    hv::editor::Editor editor(window.program.window, window.options, "halvan");
    for (int64_t line = 0; line < state.range(0); ++line)
        editor.logCapture().append("MapCheck: Warning: Actor" + std::to_string(line) + ": a line of the log");
    editor.ui().setLogWindowOpen(true);
    auto frame = [&] {
        ImGui::NewFrame();
        editor.tools().logWindow();
        ImGui::Render();
    };
    frame(); // the window's first placement
    for (auto _ : state)
        frame();
    state.counters["lines"] = static_cast<double>(state.range(0));
}
// 16 lines fill the window's list at its first size.
BENCHMARK(BM_LogWindowFrame)->Arg(16)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
