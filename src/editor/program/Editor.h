#pragma once

// The editor's parts, one folder each under src/editor; the Editor below owns one of each. Lowest first: a
// folder includes only its own headers and those of the folders above it in this list (tests/layers checks
// the order ARCHITECTURE.md gives).
//   widgets/       the icon font and its glyphs, the hint label
//   commands/      the command dispatcher, the verb table, the command text
//   level/         Document: the open level, actors, selection, undo history, status, grid and BSP options
//                  with their verbs
//   harness/       scripted --at actions: input events, exec, shots, state line, expectations
//   selection/     actor selection, clipboard, context menus, filters
//   surfaces/      the Surface tab and the surface selection rules
//   panels/        property tables, class defaults, the Level Properties and Texture Properties windows
//   brushtools/    vertex, edge and face editing, the clip tool, brush and mover menus
//   viewports/     camera, panes and their layout, perspective (rendered/) and orthographic (ortho/) panes,
//                  box select, the brush tools' picking and overlays in the panes, the gizmo (gizmo/), view
//                  verbs, keys
//   browsers/      actor, class, texture, sound, music and mesh browsers
//   builders/      builder panel, brush builders, 2D Shape Editor, Floor Lofter, height maps, presets
//   scripts/       the script workspace, Script Editor, class and package verbs
//   conversations/ the Conversation Editor and its davizoz verb
//   tools/         map check results, Search for Actors, the Log window and its capture, the level info verbs
//   rebuild/       the Rebuild window and the paths verb
//   ui/            the window, menu bar, browser column, Grid window
//   program/       options, window set-up, start-up, frame loop (this header); the Editor's own members and
//                  the verbs that reach several parts through it: map, actor, brush, build, surface, texture,
//                  history, selection, clipboard, content and workspace verbs; new, open, save and play

#include "editor/browsers/Browsers.h"
#include "editor/browsers/ContentPackages.h"
#include "editor/browsers/EditorAudio.h"
#include "editor/brushtools/BrushTools.h"
#include "editor/builders/BuilderPanel.h"
#include "editor/builders/BuilderPresets.h"
#include "editor/builders/BuilderTools.h"
#include "editor/commands/CommandDispatcher.h"
#include "editor/conversations/ConversationEditor.h"
#include "editor/harness/Harness.h"
#include "editor/level/Document.h"
#include "editor/panels/PropertyEditor.h"
#include "editor/program/EditorOptions.h"
#include "editor/tools/LogCapture.h"
#include "editor/rebuild/PathOperations.h"
#include "editor/scripts/ScriptEditor.h"
#include "editor/scripts/ScriptWorkspace.h"
#include "editor/selection/Clipboard.h"
#include "editor/tools/ToolWindows.h"
#include "editor/ui/EditorUi.h"
#include "editor/viewports/Viewports.h"
#include "assets/AssetHandler.h"
#include "core/WorkerPool.h"
#include "mapfiles/MapWriter.h"
#include "render/gl/GLTextureCache.h"
#include "render/scene/SceneRenderer.h"

#include <SDL.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hv {
class OperationStopped;
class ULevel;
class UObject;
} // namespace hv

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

    // Entry points of the command language and the interface.
    bool command(const std::string& line);
    void drawUi(int width, int height);

    SDL_Window* window() const { return window_; }
    EditorOptions& options() { return options_; }
    // The game program "play" starts.
    const std::filesystem::path& gameProgramPath() const { return gameProgramPath_; }
    void setGameProgramPath(std::filesystem::path path) { gameProgramPath_ = std::move(path); }
    // Null until start-up made it.
    SceneRenderer* sceneRenderer() const { return sceneRenderer_.get(); }
    void setSceneRenderer(std::unique_ptr<SceneRenderer> renderer) { sceneRenderer_ = std::move(renderer); }

    // The threads the level builds share their work out to, started on first use: one a core, at most four.
    WorkerPool& buildPool() {
        if (buildPool_ == nullptr)
            buildPool_ = std::make_unique<WorkerPool>(WorkerPool::defaultThreadCount());
        return *buildPool_;
    }

    // The open level, its selection, history and status: every part reads it.
    Document& document() { return document_; }

    // The map names start-up listed, which the File menu offers, and the texture packages browsing adds to.
    std::vector<std::string>& mapNames() { return mapNames_; }
    const std::vector<std::string>& texturePackageNames() const { return texturePackageNames_; }

    // The command left for the start of the next frame, in place of any left before; empty when none.
    const std::string& deferredCommand() const { return deferredCommand_; }
    void defer(std::string line) { deferredCommand_ = std::move(line); }

    // False once the run is to end after this frame.
    bool running() const { return running_; }
    void setRunning(bool on) { running_ = on; }

    GLTextureCache& thumbnailCache() { return thumbnailCache_; }
    // The Add Special dialog's predefined brushes, listed once.
    const std::vector<SpecialPreset>& specialPresets() const { return specialPresets_; }
    LogCapture& logCapture() { return logCapture_; }

    // ---- The parts (commands/, harness/, brushtools/, viewports/, ui/, panels/, scripts/, tools/) ----

    // The dispatcher and the verbs its modules registered at construction.
    CommandDispatcher& commands() { return commands_; }
    // Automated runs: the --at actions and the expectation counts.
    Harness& harness() { return harness_; }
    // The edited brush's undoable edits, the component edit mode and the clip tool.
    BrushTools& brushTools() { return brushTools_; }
    // The panes, their cameras and views, and what they draw the level with.
    Viewports& viewports() { return viewports_; }
    // The window: menus, columns, the viewport area and the Grid window.
    EditorUi& ui() { return ui_; }
    // The property panels and windows, and the one inline value edit.
    PropertyEditor& properties() { return properties_; }
    // The script classes: compiling, class sources and script packages.
    ScriptWorkspace& workspace() { return workspace_; }
    // The Brush tab's builders and "brushbuild".
    BuilderPanel& builders() { return builders_; }
    // The 2D shape editor's document and settings, and the "shape" command.
    BuilderTools& builderTools() { return builderTools_; }
    // The script editor's tabs and window, the class words and the Classes action bar.
    ScriptEditor& scriptEditor() { return scriptEditor_; }
    // The map check, the actor search, the Log window and the tool verbs.
    ToolWindows& tools() { return tools_; }
    // The Classes, Textures and Actors tabs.
    Browsers& browsers() { return browsers_; }
    // The Conversation Editor and "davizoz".
    ConversationEditor& conversations() { return conversations_; }

    // Frames and commands that ended in an exception; any makes the exit status 1.
    int frameErrors() const { return frameErrors_; }
    void countFrameError() { ++frameErrors_; }
    // The signal that stopped an operation, 0 while none did; the run then ends without saving, with the
    // exit status 128 + the signal's number. A signal that finds nothing running ends the run as a quit
    // event does.
    int stoppedBySignal() const { return stoppedBySignal_; }
    // Says on standard error that the operation was stopped, and ends the run after this frame.
    void stopFor(const OperationStopped& stop);
    EditorFrameCalls& frameCalls() { return frameCalls_; }

    // ---- Level life cycle (LevelLifeCycle.cpp, LevelViews.cpp, MapSaving.cpp, PlayMap.cpp): the
    // document, the viewports and the renderer change together ----

    // Each returns after the work is done and leaves its text in the document's status. A failed new or
    // open leaves the current level as it was; one that throws changes nothing before it does.
    [[nodiscard]] bool newMap(const std::string& name);
    [[nodiscard]] bool openMapByName(const std::string& name);
    [[nodiscard]] bool openMapFile(const std::filesystem::path& path);
    [[nodiscard]] bool openLevel(ULevel* newLevel, const std::string& name);
    [[nodiscard]] bool saveMap(const std::filesystem::path& path);
    // Starts the game program on the map; does not wait. Children it started earlier that have ended are
    // reaped first. False, with "cannot start ...", when the program could not be started.
    [[nodiscard]] bool playMap(const std::filesystem::path& path);
    // After the level's objects changed: the renderer's level data, the actor list, the viewports' edges.
    void refreshLevelViews();

    // What saveMap writes with: a level as a map package, else false with the error text filled. What a
    // written map lacks goes to the save notes, which saveMap empties first and reports.
    using MapWriter = std::function<bool(ULevel* level, const std::filesystem::path& path, std::string& error)>;
    const MapWriter& mapWriter() const { return mapWriter_; }
    void setMapWriter(MapWriter writer) { mapWriter_ = std::move(writer); }
    // The builder tools' way to the builder brush (BuilderRunner.cpp): runs `step` on it inside one undo
    // transaction labelled `label`, committed when the step succeeds and dropped when it fails; the status
    // reads "built " + label, or the step's error text. False with "no builder brush" when there is none.
    using BuilderStep = std::function<bool(UObject* brush, std::string& error)>;
    bool buildFromBuilder(const std::string& label, const BuilderStep& step);
    // What "paths" runs the navigation operations with.
    const PathOperations& pathOperations() const { return pathOperations_; }
    void setPathOperations(PathOperations operations) { pathOperations_ = std::move(operations); }
    // Where "copy", "cut" and "paste" put and find their T3D text.
    Clipboard& clipboard() { return clipboard_; }
    // Game program children this editor started and has not reaped yet.
    const std::vector<pid_t>& playChildren() const { return playChildren_; }

    // ---- Content browsers (browsers/; the content verbs in Content*.cpp here) ----

    ContentPackages& content() { return content_; }
    // The name of a popup to open the next time its owner draws it; empty when none.
    const std::string& pendingPopup() const { return pendingPopup_; }
    void requestPopup(std::string popup) { pendingPopup_ = std::move(popup); }
    // The playback device for previews, opened on first use; tests put a recorder here.
    EditorAudio& audio() { return audio_; }
    bool audioStarted() const { return audioStarted_; }
    // The File menu's "Save Content Package" submenu.
    void saveContentDialog();
    // Opens the popup when it is the pending one; called where its owner begins it.
    void openRequestedPopup(const std::string& popup);
    // True when the playback device is open, opening it now if needed; a failure is tried again next time.
    bool ensureAudio();
    // What the content words run their asset lines with: the line into the package, messages appended,
    // true when it ran cleanly.
    using AssetRunner = std::function<bool(UObject* package, const std::filesystem::path& baseDirectory,
                                           const std::string& line, std::vector<std::string>& messages)>;
    const AssetRunner& assetRunner() const { return assetRunner_; }
    void setAssetRunner(AssetRunner runner) { assetRunner_ = std::move(runner); }

private:
    void runFrame(int frame);
    void openFirstMap();

    // Members are destroyed in the reverse of this order, and the order matters:
    // - the parts come after what they keep references to (the document, the scene renderer, the
    //   thumbnail cache, the name lists, the presets, the log capture), and each part after the parts it
    //   was given (the viewports after the brush tools, the window after the viewports, the script editor
    //   after the workspace), so that none outlives what it reads; the browsers are given the content
    //   packages declared after them, and touch them only while drawing and in their verbs;
    // - the scene renderer is declared early so that it goes after everything that draws through it;
    // - the log capture gives descriptor 2 back before the thumbnail textures are deleted.
    // The destructor releases the pane targets and shuts the audio down before any member goes.
    SDL_Window* window_;
    EditorOptions options_;
    std::filesystem::path gameProgramPath_;
    std::unique_ptr<WorkerPool> buildPool_;
    std::unique_ptr<SceneRenderer> sceneRenderer_;

    Document document_;

    std::vector<std::string> mapNames_;
    std::vector<std::string> texturePackageNames_;

    std::string deferredCommand_;

    bool running_ = true;

    GLTextureCache thumbnailCache_;

    std::vector<SpecialPreset> specialPresets_ = specialBrushPresets();

    LogCapture logCapture_;

    CommandDispatcher commands_;
    Harness harness_;
    BrushTools brushTools_;
    Viewports viewports_;
    EditorUi ui_;
    PropertyEditor properties_;
    ScriptWorkspace workspace_;
    BuilderPanel builders_;
    BuilderTools builderTools_;
    ScriptEditor scriptEditor_;
    ToolWindows tools_;
    Browsers browsers_;
    ConversationEditor conversations_;

    int frameErrors_ = 0;
    int stoppedBySignal_ = 0;
    EditorFrameCalls frameCalls_;

    MapWriter mapWriter_ = [this](ULevel* level, const std::filesystem::path& path, std::string& error) {
        return mapwriter::saveMap(level, path, &error, &saveNotes_);
    };
    mapwriter::SaveNotes saveNotes_;
    PathOperations pathOperations_ = levelPathOperations;
    Clipboard clipboard_;
    std::vector<pid_t> playChildren_;

    ContentPackages content_;
    std::string pendingPopup_;
    EditorAudio audio_;
    bool audioStarted_ = false;
    AssetRunner assetRunner_ = [](UObject* package, const std::filesystem::path& baseDirectory,
                                  const std::string& line, std::vector<std::string>& messages) {
        return compiler::runAssetCommand(package, baseDirectory, line, messages);
    };
};

// Runs one command's body. A standard exception ends it as a failed command: a transaction the body
// opened is cancelled, the status becomes "error: " + message, which also goes to standard error, and
// the run's error count goes up (the exit status becomes 1).
bool runGuarded(Editor& editor, const std::function<bool()>& body);

} // namespace hv::editor
