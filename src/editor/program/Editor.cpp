#include "editor/program/Editor.h"
#include "editor/commands/CommandVerbs.h"
#include "editor/level/LevelVerbs.h"
#include "editor/selection/SelectionVerbs.h"
#include "editor/ui/UiVerbs.h"
#include "editor/viewports/ViewVerbs.h"

namespace hv::editor {

Editor::Editor(SDL_Window* window, const EditorOptions& options, std::filesystem::path gameProgramPath)
    : window(window), options(options), gameProgramPath(std::move(gameProgramPath)),
      harness(document, Harness::Host{[this](const std::string& line) { return command(line); },
                                      [this](const std::string& name) -> const PaneRegion* {
                                          const auto found = paneRegions.find(name);
                                          return found == paneRegions.end() ? nullptr : &found->second;
                                      }}) {
    frameCalls.pollEvent = [](SDL_Event& event) { return SDL_PollEvent(&event) != 0; };
    frameCalls.swapWindow = [this] { SDL_GL_SwapWindow(this->window); };
    frameCalls.command = [this](const std::string& line) { command(line); };
    frameCalls.drawUi = [this](int width, int height) { drawUi(width, height); };
    frameCalls.frameActions = [this](int frame, int width, int height) {
        harness.runFrameActions(frame, width, height);
    };
    // The frame limit's screenshot is of the drawable as it is at the end of the last frame.
    frameCalls.screenshot = [this](const std::string& path) {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(this->window, &width, &height);
        harness.screenshot(width, height, path);
    };
    // A new primary actor ends the brush tools' component selection.
    document.selection().setPrimaryChangeHook([this] { clearComponentSelection(); });
    // Each part registers the verbs it carries out; the table keeps them in the language's order.
    VerbTable& verbs = commands.verbs();
    registerMapFileVerbs(verbs, *this);
    registerHistoryVerbs(verbs, *this);
    registerTextureVerbs(verbs, *this);
    registerSelectionVerbs(verbs, *this);
    registerViewVerbs(verbs, *this);
    registerSettingsVerbs(verbs, *this);
    registerScriptVerbs(verbs, *this);
    registerUiVerbs(verbs, *this);
}

// Members go in the reverse of their order: the log capture restores descriptor 2 and joins its reader
// before the thumbnail textures are deleted.
Editor::~Editor() {
    releasePaneTargets();
    releasePaneTarget();
}

} // namespace hv::editor
