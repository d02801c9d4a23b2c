// One orthographic pane drawn over a level of 100,000 wireframe edges scattered over the whole world, a
// quarter of them inside the pane: the CPU work of culling and filling the GUI draw list per frame.
#include "HiddenGLContext.h"

#include "editor/program/Editor.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <random>
#include <utility>
#include <vector>

namespace {

void BM_OrthoPaneLevelEdges(benchmark::State& state) {
    HiddenGLContext gl(64);
    if (!gl.context) {
        state.SkipWithError("no GL context");
        return;
    }
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1600, 900);
    io.DeltaTime = 1.0f / 60.0f;
    // As the OpenGL back end does: draw lists past 64k vertices split into commands with vertex offsets.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    {
        hv::editor::Editor editor(gl.window, {}, "halvan");
        std::mt19937 random(7);
        // The pane shows ±5000 units across at zoom 0.08; the edges span ±10000.
        std::uniform_real_distribution<float> coordinate(-10000.0f, 10000.0f);
        std::uniform_real_distribution<float> length(-200.0f, 200.0f);
        std::vector<hv::editor::WorldSegment> edges(static_cast<size_t>(state.range(0)));
        for (hv::editor::WorldSegment& segment : edges) {
            segment.a = {coordinate(random), coordinate(random), coordinate(random)};
            segment.b = {segment.a.x + length(random), segment.a.y + length(random), segment.a.z};
        }
        editor.viewports().setLevelEdges(std::move(edges));
        size_t commands = 0;
        for (auto _ : state) {
            ImGui::NewFrame();
            editor.viewports().drawPane(0, ImVec2(0, 0), ImVec2(800, 800));
            ImGui::Render();
            commands = static_cast<size_t>(ImGui::GetDrawData()->TotalVtxCount);
        }
        state.counters["vertices"] = static_cast<double>(commands);
    }
    ImGui::DestroyContext();
}
BENCHMARK(BM_OrthoPaneLevelEdges)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
