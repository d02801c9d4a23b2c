#pragma once

// The editor's parts, one folder each under src/editor; the Editor below owns one of each.
//   program/       options, window set-up, start-up, frame loop, log capture (this header)
//   level/         Document: the open level, actors, selection, undo history, status; the map, actor,
//                  brush, build, surface and texture verbs; new, open, save and play
//   commands/      the command dispatcher, the verb table, the settings verbs
//   harness/       scripted --at actions: input events, exec, shots, state line, expectations
//   selection/     actor selection, box select, clipboard and T3D verbs, context menus, filters
//   viewports/     camera, panes and their layout, perspective (rendered/) and orthographic (ortho/) panes,
//                  the gizmo (gizmo/), view verbs, keys
//   ui/            the window, menu bar, browser column, Grid window, icon font
//   brushtools/    vertex, edge and face editing, the clip tool, brush and mover menus
//   builders/      builder panel, brush builders, 2D Shape Editor, Floor Lofter, height maps, presets
//   surfaces/      the Surface tab and the surface selection rules
//   browsers/      actor, class, texture, sound, music and mesh browsers; imports, previews, content saves
//   panels/        property tables, class defaults, the Level Properties and Texture Properties windows
//   scripts/       the script workspace, Script Editor, class and package verbs
//   conversations/ the Conversation Editor and its davizoz verb
//   rebuild/       the Rebuild window and the paths verb
//   tools/         map check results, Search for Actors, the Log window, the level info verbs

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
#include "editor/program/LogCapture.h"
#include "editor/rebuild/PathOperations.h"
#include "editor/scripts/ScriptEditor.h"
#include "editor/scripts/ScriptWorkspace.h"
#include "editor/selection/Clipboard.h"
#include "editor/tools/ToolWindows.h"
#include "editor/ui/EditorUi.h"
#include "editor/viewports/Viewports.h"
#include "assets/AssetHandler.h"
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

    SDL_Window* window;
    EditorOptions options;
    std::filesystem::path gameProgramPath;
    // Made by start-up; declared early so that it goes after everything that draws through it.
    std::unique_ptr<SceneRenderer> sceneRenderer;

    // The open level, its selection, history and status: every part reads it.
    Document document;

    std::vector<std::string> mapNames;
    std::vector<std::string> texturePackageNames;

    std::string deferredCommand;

    bool running = true;

    GLTextureCache thumbnailCache;

    // The Add Special dialog's predefined brushes, listed once.
    std::vector<SpecialPreset> specialPresets = specialBrushPresets();

    LogCapture logCapture;

    // ---- The parts (commands/, harness/, brushtools/, viewports/, ui/, panels/, scripts/, tools/) ----

    // The dispatcher and the verbs its modules registered at construction.
    CommandDispatcher commands;
    // Automated runs: the --at actions and the expectation counts.
    Harness harness;
    // The edited brush's undoable edits, the component edit mode and the clip tool.
    BrushTools brushTools;
    // The panes, their cameras and views, and what they draw the level with.
    Viewports viewports;
    // The window: menus, columns, the viewport area and the Grid window.
    EditorUi ui;
    // The property panels and windows, and the one inline value edit.
    PropertyEditor properties;
    // The script classes: compiling, class sources and script packages.
    ScriptWorkspace workspace;
    // The Brush tab's builders and "brushbuild".
    BuilderPanel builders;
    // The 2D shape editor's document and settings, and the "shape" command.
    BuilderTools builderTools;
    // The script editor's tabs and window, the class words and the Classes action bar.
    ScriptEditor scriptEditor;
    // The map check, the actor search, the Log window and the tool verbs.
    ToolWindows tools;
    // The Classes, Textures and Actors tabs.
    Browsers browsers;
    // The Conversation Editor and "davizoz".
    ConversationEditor conversations;

    // Frames and commands that ended in an exception; any makes the exit status 1.
    int frameErrors = 0;
    // The signal that stopped an operation, 0 while none did; the run then ends without saving, with the
    // exit status 128 + the signal's number. A signal that finds nothing running ends the run as a quit
    // event does.
    int stoppedBySignal = 0;
    // Says on standard error that the operation was stopped, and ends the run after this frame.
    void stopFor(const OperationStopped& stop);
    EditorFrameCalls frameCalls;

    // ---- Level life cycle (LevelLifeCycle.cpp, LevelViews.cpp, LevelSave.cpp, PlayMap.cpp): the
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
    // written map lacks goes to saveNotes, which saveMap empties first and reports.
    using MapWriter = std::function<bool(ULevel* level, const std::filesystem::path& path, std::string& error)>;
    MapWriter mapWriter = [this](ULevel* level, const std::filesystem::path& path, std::string& error) {
        return mapwriter::saveMap(level, path, &error, &saveNotes);
    };
    mapwriter::SaveNotes saveNotes;
    // The builder tools' way to the builder brush (BuilderRunner.cpp): runs `step` on it inside one undo
    // transaction labelled `label`, committed when the step succeeds and dropped when it fails; the status
    // reads "built " + label, or the step's error text. False with "no builder brush" when there is none.
    using BuilderStep = std::function<bool(UObject* brush, std::string& error)>;
    bool buildFromBuilder(const std::string& label, const BuilderStep& step);
    // What "paths" runs the navigation operations with.
    PathOperations pathOperations = levelPathOperations;
    // Where "copy", "cut" and "paste" put and find their T3D text.
    Clipboard clipboard;
    // Game program children this editor started and has not reaped yet.
    std::vector<pid_t> playChildren;

    // ---- Content browsers (browsers/) ----

    ContentPackages content;
    // The name of a popup to open the next time its owner draws it; empty when none.
    std::string pendingPopup;
    // The playback device for previews, opened on first use; tests put a recorder here.
    EditorAudio audio;
    bool audioStarted = false;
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
    AssetRunner assetRunner = [](UObject* package, const std::filesystem::path& baseDirectory,
                                 const std::string& line, std::vector<std::string>& messages) {
        return compiler::runAssetCommand(package, baseDirectory, line, messages);
    };

private:
    void runFrame(int frame);
    void openFirstMap();
};

} // namespace hv::editor
