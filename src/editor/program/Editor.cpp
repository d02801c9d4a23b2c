#include "editor/program/Editor.h"

namespace hv::editor {

Editor::Editor(SDL_Window* window, const EditorOptions& options, std::filesystem::path gameProgramPath)
    : window(window), options(options), gameProgramPath(std::move(gameProgramPath)) {
    frameCalls.pollEvent = [](SDL_Event& event) { return SDL_PollEvent(&event) != 0; };
    frameCalls.swapWindow = [this] { SDL_GL_SwapWindow(this->window); };
    frameCalls.command = [this](const std::string& line) { command(line); };
    frameCalls.drawUi = [this](int width, int height) { drawUi(width, height); };
    frameCalls.frameActions = [this](int frame, int width, int height) {
        runFrameActions(frame, width, height);
    };
    // The frame limit's screenshot is of the drawable as it is at the end of the last frame.
    frameCalls.screenshot = [this](const std::string& path) {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(this->window, &width, &height);
        screenshot(width, height, path);
    };
}

// Members go in the reverse of their order: the log capture restores descriptor 2 and joins its reader
// before the thumbnail textures are deleted.
Editor::~Editor() {
    releasePaneTargets();
    releasePaneTarget();
    if (audioStarted)
        shutDownAudio();
}

} // namespace hv::editor
