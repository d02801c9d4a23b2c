// The script editor's per-frame costs on a 10,000-line class source: the reindex a changed frame runs
// (one scan and one measure of every line, against the 16 ms of a 60 Hz frame) and a frame of the source
// view scrolled to the top and to the bottom, where colouring starts from the stored line states and so
// should cost the same.
#include "GuiBenchWindow.h"

#include "editor/level/Document.h"
#include "editor/scripts/ScriptEditor.h"
#include "editor/scripts/ScriptWorkspace.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <iterator>
#include <string>

namespace {

constexpr int sourceLines = 10000;

// Declarations, code, strings, numbers, comments and directives, in the mix of a large class.
std::string largeSource() {
    const char* const lines[] = {
        "#exec TEXTURE IMPORT NAME=Glow FILE=Textures\\glow.pcx",
        "var() float LightRadius; // how far it reaches",
        "function PostBeginPlay()",
        "{",
        "\tlocal int i;",
        "\tfor (i = 0; i < 16; i++)",
        "\t\tLog(\"light \" $ i $ ' at ' $ Location);",
        "\tSetTimer(1.5e3, false);",
        "}",
        "/* a block comment",
        "   over two lines */ simulated state Flicker",
    };
    std::string text;
    for (int i = 0; i < sourceLines; ++i) {
        text += lines[i % std::size(lines)];
        text += '\n';
    }
    return text;
}

void BM_ScriptTabReindex(benchmark::State& state) {
    ::bench::GuiBenchWindow window(state, 1280, 800);
    if (!window.isOpen())
        return;
    hv::editor::ScriptTab tab;
    tab.text = largeSource();
    const hv::editor::TextMeasure measure = hv::editor::guiTextMeasure();
    for (auto _ : state) {
        tab.reindex(measure);
        benchmark::DoNotOptimize(tab.maxLineWidth);
    }
    state.counters["lines"] = static_cast<double>(tab.lineStarts.size());
    state.counters["budget_ms"] = 16.0;
}
BENCHMARK(BM_ScriptTabReindex)->Unit(benchmark::kMillisecond);

// One frame of the source view with the view scrolled to line `range(0)`.
void BM_ScriptSourceViewFrame(benchmark::State& state) {
    ::bench::GuiBenchWindow window(state, 1280, 800);
    if (!window.isOpen())
        return;
    hv::editor::Document document;
    hv::editor::ScriptWorkspace workspace;
    hv::editor::ScriptEditor editor(document, workspace, {});
    hv::editor::ScriptTab tab;
    tab.text = largeSource();
    tab.reindex(hv::editor::guiTextMeasure());
    tab.gotoLine = static_cast<int32_t>(state.range(0));
    tab.scrollToGoto = true;
    auto frame = [&] {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1280, 800));
        ImGui::Begin("source", nullptr, ImGuiWindowFlags_NoDecoration);
        editor.scriptSourceView(tab, 760.0f);
        ImGui::End();
        ImGui::Render();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    for (auto _ : state)
        frame();
}
BENCHMARK(BM_ScriptSourceViewFrame)->Arg(1)->Arg(sourceLines)->Unit(benchmark::kMicrosecond);

} // namespace
