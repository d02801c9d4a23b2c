#pragma once

// The program's window, GL context and GUI on the hidden display, for benchmarks that build editor frames
// of a fixed size. The GUI is shut down and the window closed when it goes, after what was made inside it.
#include "editor/program/EditorOptions.h"
#include "editor/program/ProgramSetup.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdlib>

namespace bench {

class GuiBenchWindow {
public:
    GuiBenchWindow(benchmark::State& state, int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        options.width = width;
        options.height = height;
        if (!hv::editor::openProgramWindow(options, program)) {
            state.SkipWithError("no GL context");
            return;
        }
        open_ = true;
        hv::editor::setUpGui(program);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        io.DeltaTime = 1.0f / 60.0f;
        io.Fonts->Build();
    }
    ~GuiBenchWindow() {
        if (!open_)
            return;
        hv::editor::shutDownGui();
        hv::editor::closeProgramWindow(program);
    }
    GuiBenchWindow(const GuiBenchWindow&) = delete;
    GuiBenchWindow& operator=(const GuiBenchWindow&) = delete;

    bool isOpen() const { return open_; }

    hv::editor::EditorOptions options;
    hv::editor::ProgramWindow program;

private:
    bool open_ = false;
};

} // namespace bench
