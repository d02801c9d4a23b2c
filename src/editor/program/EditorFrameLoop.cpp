#include "editor/program/Editor.h"

#include "core/StopSignals.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl2.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <exception>

namespace hv::editor {

namespace {

// Closes the windows and the frame that an exception left open, so that the next NewFrame starts clean.
void endInterruptedGuiFrame() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context || !context->WithinFrameScope)
        return;
    ImGui::ErrorCheckEndFrameRecover(nullptr);
    ImGui::EndFrame();
}

} // namespace

void Editor::stopFor(const OperationStopped& stop) {
    if (stoppedBySignal_ == 0)
        std::fprintf(stderr, "%s: the operation is abandoned, quitting without saving\n", stop.what());
    stoppedBySignal_ = stop.signal;
    running_ = false;
}

void Editor::run() {
    int frame = 0;
    while (running_) {
        SDL_Event event;
        while (frameCalls_.pollEvent(event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            // The window's close button asks first when the level has unsaved changes. The rest of the
            // frame is still done: a pending command and the frame's actions are not lost.
            if (event.type == SDL_QUIT)
                ui_.requestQuit();
        }
        try {
            runFrame(frame);
        } catch (const OperationStopped& stop) {
            stopFor(stop);
            endInterruptedGuiFrame();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "error: %s\n", error.what());
            ++frameErrors_;
            endInterruptedGuiFrame();
        }
        // SIGINT and SIGTERM end the run here when they found no operation to stop.
        if (stopSignal() != 0)
            running_ = false;
        ++frame;
        if (options_.frames > 0 && frame >= options_.frames) {
            if (!options_.screenshot.empty())
                frameCalls_.screenshot(options_.screenshot);
            running_ = false;
        }
        frameCalls_.swapWindow();
    }
}

void Editor::runFrame(int frame) {
    if (!deferredCommand_.empty()) {
        std::string line = std::move(deferredCommand_);
        deferredCommand_.clear();
        frameCalls_.command(line);
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Injected after the back end's own input, which would otherwise overwrite the scripted mouse.
    harness_.injectInput(frame);
    ImGui::NewFrame();
    // The home camera hears; the panes swap their own cameras in only while they draw.
    if (audioStarted_)
        audio_.update(viewports_.camera().location, viewports_.camera().rotation, ImGui::GetIO().DeltaTime);

    frameCalls_.drawUi(width, height);
    ImGui::Render();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    frameCalls_.frameActions(frame, width, height);
}

} // namespace hv::editor
