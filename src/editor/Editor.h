#pragma once

#include "EditorOptions.h"
#include "LogCapture.h"
#include "render/SceneRenderer.h"
#include "render/gl/GLTextureCache.h"

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hv::editor {

// What the frame loop calls outside itself. The editor fills them with SDL's event queue and buffer
// swap and with its own members; tests put recorders in their place.
struct EditorFrameCalls {
    std::function<bool(SDL_Event&)> pollEvent;
    std::function<void()> swapWindow;
    std::function<void(const std::string&)> command;
    std::function<void(int width, int height)> drawUi;
    std::function<void(int frame, int width, int height)> frameActions;
    std::function<void(const std::string&)> screenshot;
};

// Everything of one run of the editor. Constructed with the GL context current (the thumbnail cache
// creates its default texture), started once, then run until the window closes or the frame limit is
// reached. Never copied or moved: the log capture's reader holds the address of a member.
class Editor {
public:
    Editor(SDL_Window* window, const EditorOptions& options, std::filesystem::path gameProgramPath);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Log capture, editor mode, the game-data root and the runtime, the map and texture package lists,
    // the first map, --select and --at. File-system errors of the lists reach the caller.
    void startup();
    // The frame loop. An exception inside a frame is printed as "error: %s", counted in frameErrors,
    // and the frame still counts and swaps.
    void run();

    // Entry points of the command language, the level life cycle, the interface and the scripted test
    // harness. They are seams here: each does nothing until its own part of the editor fills it.
    bool command(const std::string& line);
    void drawUi(int width, int height);
    void injectScriptedInput(int frame);
    void runFrameActions(int frame, int width, int height);
    void queueAtEntry(int frame, const std::string& action);
    bool screenshot(const std::string& path);
    void buildClassList();
    bool newMap(const std::string& name);
    bool openMapFile(const std::filesystem::path& path);
    bool openMapByName(const std::string& name);

    SDL_Window* window;
    EditorOptions options;
    std::filesystem::path gameProgramPath;
    // Made by start-up; declared early so that it goes after everything that draws through it.
    std::unique_ptr<SceneRenderer> sceneRenderer;

    std::vector<std::string> mapNames;
    std::vector<std::string> texturePackageNames;

    std::string deferredCommand;
    std::string statusText;

    bool running = true;

    int expectationsFailed = 0;
    int expectationsPassed = 0;

    GLTextureCache thumbnailCache;

    LogCapture logCapture;

    bool audioStarted = false;

    // Frames and commands that ended in an exception; any makes the exit status 1.
    int frameErrors = 0;
    EditorFrameCalls frameCalls;

private:
    void runFrame(int frame);
    void openFirstMap();
    // Seams of the pane render targets and the audio system, released first by the destructor.
    void releasePaneTargets();
    void shutDownAudio();
};

} // namespace hv::editor
