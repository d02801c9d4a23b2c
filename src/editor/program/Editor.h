#pragma once

#include "editor/brushtools/BrushToolHooks.h"
#include "editor/commands/CommandDispatcher.h"
#include "editor/commands/BspOptions.h"
#include "editor/viewports/EditorCameras.h"
#include "editor/level/Document.h"
#include "editor/program/EditorOptions.h"
#include "editor/program/LogCapture.h"
#include "editor/level/MapWriterSeam.h"
#include "editor/harness/Harness.h"
#include "editor/viewports/ViewportPanes.h"
#include "editor/level/WorldSegment.h"
#include "render/scene/SceneRenderer.h"
#include "render/gl/GLTextureCache.h"

#include <SDL.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hv {
class UClass;
class ULevel;
class UObject;
class UProperty;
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

    LogCapture logCapture;

    // ---- Command language, editor window and scripted test harness (commands/, ui/, harness/,
    // level/EditBrush.cpp) ----

    // The dispatcher and the verbs its modules registered at construction.
    CommandDispatcher commands;
    // Automated runs: the --at actions and the expectation counts.
    Harness harness;

    // Empties the brush tools' vertex-editing selection (after undo and redo).
    void clearVertexSelection();


    void mainMenuBar();

    std::string currentTab;
    bool popupOpenAtFrameStart = false;
    char saveAsName[128] = {};
    char brushFileName[256] = {};
    bool mergeCoplanarsOnImport = false;
    bool actorsTabRequest = false;
    bool actorsTabRequestNow = false;
    // Windows and views the menus toggle.
    bool rebuildPanelOpen = false;
    bool levelPropertiesOpen = false;
    bool searchWindowOpen = false;
    bool logWindowOpen = false;
    bool resultsWindowOpen = false;
    bool scriptEditorOpen = false;
    bool conversationEditorOpen = false;
    bool surfaceMode = false;
    bool showLinks = false;
    bool showActorIcons = true;
    int32_t maximisedPane = -1;
    // The pane canvases the layout registered in the last frame it drew, by "top" ... and "pane0" ...
    std::map<std::string, PaneRegion> paneRegions;
    // ---- end of command language, editor window and scripted test harness ----

    // Frames and commands that ended in an exception; any makes the exit status 1.
    int frameErrors = 0;
    EditorFrameCalls frameCalls;

    // ---- Level life cycle, undo history, cameras and grid (LevelLifeCycle.cpp, LevelRegions.cpp,
    // LevelSpawn.cpp, PlayMap.cpp, EditorCameraViews.cpp, GridWindow.cpp) ----

    // Each returns after the work is done and leaves its text in statusText. A failed new or open leaves
    // the current level as it was; one that throws changes nothing before it does.
    bool newMap(const std::string& name);
    bool openMapByName(const std::string& name);
    bool openMapFile(const std::filesystem::path& path);
    bool openLevel(ULevel* newLevel, const std::string& name);
    bool saveMap(const std::filesystem::path& path);
    // Starts the game program on the map; does not wait. Children it started earlier that have ended are
    // reaped first. False, with "cannot start ...", when the program could not be started.
    bool playMap(const std::filesystem::path& path);
    void refreshLevelViews();
    void resetCameras();
    void focusSelection();

    // Camera maths of the pane being drawn.
    bool toCameraSpace(const Vector& p, CameraPoint& out) const;
    ImVec2 projectToScreen(const CameraPoint& c, const ImVec2& origin, const ImVec2& size) const;
    Vector pickRay(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size) const;
    // A world segment in a perspective pane, cut at the near plane; nothing when wholly behind it.
    void drawWorldSegment(ImDrawList* drawList, const Vector& a, const Vector& b, const ImVec2& origin,
                          const ImVec2& size, ImU32 colour) const;
    void gridWindow();

    // Every distinct edge of the level model's node polygons into levelEdges (LevelEdges.cpp).
    void rebuildLevelEdges();
    // Re-seeds the panes that show a foreign kind from the shared views (PaneLayout.cpp).
    void syncPaneViews();
    // Seam of the brush tools: empties the component selection.
    void clearComponentSelection();

    std::vector<WorldSegment> levelEdges;
    std::unordered_map<UObject*, std::vector<WorldSegment>> brushEdgeCache;
    PerspectiveCamera camera;
    std::array<OrthoView, 3> orthoViews = defaultOrthoViews();
    bool gridWindowOpen = false;
    // What saveMap writes with.
    MapWriter mapWriter = mapWriterSeam;
    // Game program children this editor started and has not reaped yet.
    std::vector<pid_t> playChildren;
    // ---- end of level life cycle, undo history, cameras and grid ----

    // ---- Viewport panes and the perspective pane (PaneLayout.cpp, PaneMenu.cpp, PaneTargets.cpp,
    // ViewVerbs.cpp, PerspectiveWindow.cpp, PerspectiveOverlays.cpp, PaneRender.cpp, LevelEdges.cpp,
    // BrushOutlines.cpp, PerspectivePicking.cpp, BrushToolHooks.cpp) ----

    // Lays out and draws the panes in the viewport area; once per frame.
    void paneLayout(const ImVec2& position, const ImVec2& size);
    // The menu bar of the pane window being built: kind, render mode, overlays, maximise.
    void paneMenu(int32_t pane);
    void setPaneKind(int32_t pane, int32_t kind);
    // Exchanges paneTarget with the pane's target and, for a pane that is not home, the camera with its own;
    // twice restores everything.
    void swapPaneState(ViewportPane& pane);
    void ensurePaneTarget(int width, int height);
    void releasePaneTarget();

    void perspectiveWindow(const ImVec2& position, const ImVec2& size);
    // A left click in the perspective pane: a component, surfaces (surface mode or Shift) or an actor.
    void perspectiveClick(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size);
    // The level from the camera into paneTarget, sprites hidden in the game shown.
    void renderPane(int width, int height);
    // A brush actor's polygons in world space, each a closed loop; empty without a brush model.
    std::vector<WorldSegment> brushPolygons(UObject* actor);
    // The same through brushEdgeCache; the primary selection is recomputed every time.
    const std::vector<WorldSegment>& cachedBrushEdges(UObject* actor);
    // The nearest actor whose collision cylinder wall the pick ray enters; null for none.
    UObject* pickActor(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size) const;
    // The surface of the nearest BSP node polygon facing the camera that the ray hits; -1 for none.
    int32_t pickSurface(const Vector& direction) const;
    void drawCollisionCylinder(ImDrawList* drawList, UObject* actor, const ImVec2& origin, const ImVec2& size) const;
    void drawSelectedSurfaces(ImDrawList* drawList, const ImVec2& origin, const ImVec2& size) const;
    void drawPerspectivePathLinks(ImDrawList* drawList, const ImVec2& origin, const ImVec2& size) const;

    // Hooks of the brush tools and of the context picking and gizmo; they do nothing until those land.
    bool editModeToolbar(const ImVec2& origin);
    bool componentGizmo(const ImVec2& origin, const ImVec2& size);
    HoveredComponent hoveredComponent(const ImVec2& mouse);
    void pickPerspectiveComponent(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size, bool ctrl);
    void dragComponents(ImDrawList* drawList, const WorldProjection& project, const HoveredComponent& hovered,
                        int32_t flags);
    bool transformGizmo(const ImVec2& origin, const ImVec2& size);
    void perspectiveContextClick(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size);
    void surfacePopup();
    void selectionContextPopup();

    std::array<ViewportPane, 4> panes = defaultPanes();
    int32_t currentPane = 0;
    std::string paneWindowName;
    std::string paneRegionKey;
    PaneTarget paneTarget;
    uint8_t currentRenderMode = 0;
    ImVec2 perspectivePaneOrigin{0.0f, 0.0f};
    ImVec2 perspectivePaneSize{0.0f, 0.0f};
    // Brush tools' state the perspective pane reads: 0 edits whole actors.
    int32_t componentMode = 0;
    bool componentGizmoDragging = false;
    // ---- end of viewport panes and the perspective pane ----

    // ---- Orthographic panes, actor selection and viewport keys (OrthoWindow.cpp, OrthoOverlays.cpp,
    // ActorSelection.cpp, BoxSelect.cpp, ZClip.cpp, ActorDrag.cpp, ViewportKeys.cpp, OrthoSeams.cpp) ----

    // One orthographic pane window, drawn with the view of its kind (shared or the pane's copy).
    void orthoWindow(OrthoView& view, const ImVec2& position, const ImVec2& size);
    void drawOrthoPathLinks(ImDrawList* drawList, const OrthoView& view, const ImVec2& origin,
                            const ImVec2& size);
    // True when an icon was drawn for the actor at pixel p.
    bool drawActorIcon(ImDrawList* drawList, UObject* actor, const ImVec2& p, float zoom);
    // Once per frame from the editor window: ends an actor drag when the left button is up, and the
    // global keyboard shortcuts.
    void finishActorDrag();
    void keyboardShortcuts();

    // Group edits; the caller opens and closes the transaction.
    void moveSelection(const Vector& delta);
    void rotateSelection(const Rotator& delta);
    // A left click in an orthographic pane on the actor under the mouse, or on empty space (none).
    void beginOrthoClick(OrthoView& view, UObject* actor);
    void updateBoxSelect(OrthoView& view, const ImVec2& origin, const ImVec2& size);
    void drawSecondarySelection(ImDrawList* drawList, const ImVec2& origin, const ImVec2& size);
    // Hidden in the editor, or cut by the top view's Z clip.
    bool actorZClipped(UObject* actor, const OrthoView& view) const;
    // Whether the view cuts brush edges by the Z clip at all (only the top view, only while it is on).
    bool zClipCutsEdges(const OrthoView& view) const;
    // Whether a brush edge shows in the view; cut to the Z range in place in the top view.
    bool segmentInZClip(const OrthoView& view, WorldSegment& segment) const;

    // Seams of the context click and of the brush tools' orthographic editing (OrthoSeams.cpp).
    void orthoContextClick(OrthoView& view, const ImVec2& origin, const ImVec2& size, bool hovered);
    bool brushEditOrtho(OrthoView& view, const ImVec2& origin, const ImVec2& size, bool hovered);
    // A mover stores its current placement as its current key; other actors are left alone.
    void storeMoverKeyIfMover(UObject* actor);

    bool orthoDragActive = false;
    Vector orthoDragStart;
    Vector orthoDragTarget;
    bool boxSelectActive = false;
    const OrthoView* boxSelectView = nullptr;
    std::array<float, 2> boxSelectStart{0.0f, 0.0f};
    bool zClipEnabled = false;
    float zClipMin = -256.0f;
    float zClipMax = 256.0f;
    // ---- end of orthographic panes, actor selection and viewport keys ----

private:
    void runFrame(int frame);
    void openFirstMap();
    // The targets of every pane (PaneTargets.cpp), released first by the destructor.
    void releasePaneTargets();
};

} // namespace hv::editor
