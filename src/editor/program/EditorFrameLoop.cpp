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
    if (stoppedBySignal == 0)
        std::fprintf(stderr, "%s: the operation is abandoned, quitting without saving\n", stop.what());
    stoppedBySignal = stop.signal;
    running = false;
}

void Editor::run() {
    int frame = 0;
    while (running) {
        SDL_Event event;
        while (frameCalls.pollEvent(event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            // The window's close button asks first when the level has unsaved changes. The rest of the
            // frame is still done: a pending command and the frame's actions are not lost.
            if (event.type == SDL_QUIT)
                ui.requestQuit();
        }
        try {
            runFrame(frame);
        } catch (const OperationStopped& stop) {
            stopFor(stop);
            endInterruptedGuiFrame();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "error: %s\n", error.what());
            ++frameErrors;
            endInterruptedGuiFrame();
        }
        // SIGINT and SIGTERM end the run here when they found no operation to stop.
        if (stopSignal() != 0)
            running = false;
        ++frame;
        if (options.frames > 0 && frame >= options.frames) {
            if (!options.screenshot.empty())
                frameCalls.screenshot(options.screenshot);
            running = false;
        }
        frameCalls.swapWindow();
    }
}

void Editor::runFrame(int frame) {
    if (!deferredCommand.empty()) {
        std::string line = std::move(deferredCommand);
        deferredCommand.clear();
        frameCalls.command(line);
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Injected after the back end's own input, which would otherwise overwrite the scripted mouse.
    harness.injectInput(frame);
    ImGui::NewFrame();
    // The home camera hears; the panes swap their own cameras in only while they draw.
    if (audioStarted)
        audio.update(viewports.camera().location, viewports.camera().rotation, ImGui::GetIO().DeltaTime);

    frameCalls.drawUi(width, height);
    ImGui::Render();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    frameCalls.frameActions(frame, width, height);
}

} // namespace hv::editor
