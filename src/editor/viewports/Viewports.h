#pragma once

#include "editor/brushtools/BrushToolHooks.h"
#include "editor/level/WorldSegment.h"
#include "editor/viewports/EditorCameras.h"
#include "editor/viewports/ViewportPanes.h"
#include "editor/viewports/gizmo/Gizmo.h"

#include "core/Vector.h"

#include <imgui.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace hv {
class GLTextureCache;
class SceneRenderer;
class UObject;
} // namespace hv

namespace hv::editor {

class BrushTools;
class Document;
class VerbTable;
struct CommandLine;

// The four viewport panes and what they show the level with: the perspective camera and the shared
// orthographic views, each pane's kind, render mode and GL target, the level's edge list and the brush
// outlines, the overlays, the actor drag and the selection box of the orthographic panes, and the Z clip.
// Constructed and destroyed with the GL context current: the destructor deletes every pane's target.
class Viewports {
public:
    // What the viewports use of the rest of the editor.
    struct Host {
        // Runs a command line the way the frame loop runs it (the keyboard shortcuts).
        std::function<void(const std::string& line)> command;
        // Whether the window is in surface mode: a left click in the perspective pane then picks surfaces.
        std::function<bool()> surfaceMode;
        // Brings a browser tab to the front, by keyword.
        std::function<void(const std::string& keyword)> showTab;
    };

    // An actor drag started by a left click in an orthographic pane: where the actor was and where the
    // mouse has taken it, before snapping.
    struct ActorDrag {
        bool active = false;
        Vector start;
        Vector target;
    };

    // The selection box of an orthographic pane: the view it was started in and its first corner in pixels.
    struct SelectionBox {
        bool active = false;
        const OrthoView* view = nullptr;
        std::array<float, 2> start{0.0f, 0.0f};
    };

    // The scene renderer is the one start-up makes, read through its owner each time.
    Viewports(Document& document, BrushTools& brushTools, const std::unique_ptr<SceneRenderer>& sceneRenderer,
              GLTextureCache& thumbnails, Host host);
    ~Viewports();
    Viewports(const Viewports&) = delete;
    Viewports& operator=(const Viewports&) = delete;

    // "viewmode", "viewkind", "maximize", "showpaths", "showicons", "zclip", "surface", "camera" and "zoom"
    // (ViewVerbs.cpp).
    void registerVerbs(VerbTable& verbs);

    // ---- Once per frame (PaneLayout.cpp, ActorDrag.cpp, ViewportKeys.cpp) ----

    // Lays out and draws the panes in the viewport area.
    void drawPanes(const ImVec2& position, const ImVec2& size);
    // One pane's window over the rectangle, with the view of its kind; registers its canvas.
    void drawPane(int32_t index, const ImVec2& position, const ImVec2& size);
    // After the panes: ends an actor drag when the left button is up, and the global keyboard shortcuts.
    void finishActorDrag();
    void keyboardShortcuts();

    // ---- The level's views (LevelEdges.cpp, CameraPlacement.cpp) ----

    // The level's edges listed again and the brush outlines forgotten, after the level or its geometry
    // changed.
    void refreshLevel();
    // Every distinct edge of the level model's node polygons into the edge list.
    void rebuildLevelEdges();
    const std::vector<WorldSegment>& levelEdges() const { return levelEdges_; }
    void setLevelEdges(std::vector<WorldSegment> edges) { levelEdges_ = std::move(edges); }
    // The camera at the level's first player start (40 up) or the origin, the orthographic views centred
    // on it at zoom 0.08.
    void resetCameras();
    // The camera 256 units back from the primary selection along its heading, the views centred on it.
    void focusSelection();

    // ---- Cameras, views and panes (PaneLayout.cpp) ----

    PerspectiveCamera& camera() { return camera_; }
    const PerspectiveCamera& camera() const { return camera_; }
    // Top, Front and Side, shared by the panes that show their own kind.
    std::array<OrthoView, 3>& orthoViews() { return orthoViews_; }
    const std::array<OrthoView, 3>& orthoViews() const { return orthoViews_; }
    ViewportPane& pane(int32_t index) { return panes_[static_cast<size_t>(index)]; }
    const ViewportPane& pane(int32_t index) const { return panes_[static_cast<size_t>(index)]; }
    void setPaneKind(int32_t pane, int32_t kind);
    // Re-seeds the panes that show a foreign kind from the shared views.
    void syncPaneViews();
    // Exchanges the pane target with the pane's and, for a pane that is not home, the camera with its own;
    // twice restores everything.
    void swapPaneState(ViewportPane& pane);

    // The pane over the whole area, or -1 for the 2×2 grid.
    int32_t maximisedPane() const { return maximisedPane_; }
    void setMaximisedPane(int32_t pane) { maximisedPane_ = pane; }
    bool showLinks() const { return showLinks_; }
    void setShowLinks(bool show) { showLinks_ = show; }
    bool showActorIcons() const { return showActorIcons_; }
    void setShowActorIcons(bool show) { showActorIcons_ = show; }

    // The pane canvases the layout registered in the last frame it drew, by "top" ... and "pane0" ...
    const std::map<std::string, PaneRegion>& paneRegions() const { return paneRegions_; }
    // One of them; null for none.
    const PaneRegion* paneRegion(const std::string& name) const;
    void setPaneRegion(const std::string& name, const PaneRegion& region) { paneRegions_[name] = region; }
    // The canvas of the home perspective pane, which picking outside the pane drawing reads.
    ImVec2 perspectivePaneOrigin() const { return perspectivePaneOrigin_; }
    ImVec2 perspectivePaneSize() const { return perspectivePaneSize_; }

    // ---- Render targets and the perspective render (PaneTargets.cpp, PaneRender.cpp) ----

    // The target of the pane being drawn; the panes keep theirs while they are not.
    const PaneTarget& paneTarget() const { return paneTarget_; }
    void ensurePaneTarget(int width, int height);
    void releasePaneTarget();
    // Every pane's target and the one swapped in; the editor releases them before anything else of it goes.
    void releaseTargets();
    // The level from the camera into the pane target, sprites hidden in the game shown.
    void renderPane(int width, int height);

    // ---- Picking and outlines (RenderedPanePicking.cpp, BrushOutlines.cpp) ----

    // The nearest actor whose collision cylinder wall the pick ray enters; null for none.
    UObject* pickActor(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size) const;
    // The surface of the nearest BSP node polygon facing the camera that the ray hits; -1 for none.
    int32_t pickSurface(const Vector& direction) const;
    // A brush actor's polygons in world space, each a closed loop; empty without a brush model.
    std::vector<WorldSegment> brushPolygons(UObject* actor);
    // The same through the outline cache; the primary selection is recomputed every time.
    const std::vector<WorldSegment>& cachedBrushEdges(UObject* actor);
    const std::unordered_map<UObject*, std::vector<WorldSegment>>& brushEdgeCache() const {
        return brushEdgeCache_;
    }

    // ---- Actor selection and the Z clip (OrthoClick.cpp, ZClip.cpp) ----

    // Group edits; the caller opens and closes the transaction.
    void moveSelection(const Vector& delta);
    void rotateSelection(const Rotator& delta);
    // Forgets the cached outline of an actor whose properties changed; null forgets every one.
    void forgetBrushOutline(UObject* actor);
    // A mover stores its current placement as its current key; other actors are left alone.
    void storeMoverKeyIfMover(UObject* actor);
    // A left click in an orthographic pane on the actor under the mouse, or on empty space (none).
    void beginOrthoClick(OrthoView& view, UObject* actor);
    const ActorDrag& actorDrag() const { return actorDrag_; }
    const SelectionBox& selectionBox() const { return selectionBox_; }

    // The actor under the mouse in an orthographic pane becomes the context actor (selected alone when it
    // was not selected) and "here" the mouse on the view's plane, the third coordinate the camera's.
    void orthoContextPick(const OrthoView& view, const ImVec2& mouse, const ImVec2& origin,
                          const ImVec2& size);
    // The world point of the right-click that opened a pane's brush menu, with the depth of the brush.
    const Vector& contextMenuPoint() const { return contextMenuPoint_; }
    // The world point the "here" items of the context menus use, set by every right-click in a pane.
    const Vector& addHereLocation() const { return addHereLocation_; }
    void setAddHereLocation(const Vector& location) { addHereLocation_ = location; }
    // A short right-click in the perspective pane: the nearest actor under the mouse in front of the
    // surface it hits becomes the context actor (selected alone when it was not selected); else the surface
    // is selected alone unless it is selected already. "Here" lies in front of what the ray hit. The name
    // of the popup to open (RenderedContextClick.cpp).
    const char* perspectiveContextPick(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size);

    // ---- Component picking in the perspective pane (BrushToolPicking.cpp) ----

    // The canvas the perspective pane was last drawn on, which its projection reads.
    void setPerspectivePane(const ImVec2& origin, const ImVec2& size) {
        perspectivePaneOrigin_ = origin;
        perspectivePaneSize_ = size;
    }
    // A world point's pixel in the perspective pane as last drawn; false behind the camera.
    bool perspectiveProject(const Vector& point, ImVec2& pixel) const;
    // The world corners of the edited brush's component under the mouse (a face by the ray, the others by
    // their unhidden handles); none without an edited brush.
    HoveredComponent hoveredComponent(const ImVec2& mouse);
    // A left click in the perspective pane outside Object mode: a component under the mouse (Ctrl adds or
    // removes), else a face or another brush the ray hits; a miss clears the components unless additive.
    // True when something was picked.
    bool pickPerspectiveComponent(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size,
                                  bool additive);
    // The component overlay of the edited brush into a pane's draw list (ComponentOverlay.cpp):
    // handles, the hovered component, the selection and its edge lengths. Flag 1 marks the perspective
    // pane, which dims handles hidden behind the brush and labels a lone selected vertex with its
    // coordinates.
    void dragComponents(ImDrawList* drawList, const WorldProjection& project, const HoveredComponent& hovered,
                        int32_t flags);

    // ---- Brush editing in the orthographic panes (ortho/OrthoBrushEdit.cpp) ----

    // The world point under the mouse in an orthographic pane, at the depth of the edited brush's location
    // (0 without one).
    Vector orthoPanePoint(const OrthoView& view, const ImVec2& mouse, const ImVec2& origin,
                          const ImVec2& size) const;
    // The clip tool's "clipmarker" line for a point of the pane: snapped in the pane's two axes, its depth
    // kept, and the pane's depth axis.
    static std::string clipMarkerLine(const OrthoView& view, const Vector& point);
    // The width and height of the edited brush (in Object mode the primary selection) beside its box.
    void drawBrushExtents(ImDrawList* drawList, const OrthoView& view, const ImVec2& origin,
                          const ImVec2& size);

    // ---- The actor gizmo of the perspective pane (gizmo/ActorGizmo.cpp) ----

    // A drag starts: the primary selection's placement is kept and, unless one is open already, a
    // transaction over the selected actors is opened.
    void beginGizmoDrag();
    // The object matrix the gizmo changed, built with `builtScale` as the primary selection's scale, applied
    // to every selected actor.
    void applyGizmoMatrix(const gizmo::Matrix& matrix, const Vector& builtScale);
    // A drag ends: the open transaction is cancelled when the primary selection is where it started, else
    // committed with the movers' keys stored.
    void endGizmoDrag();
    bool gizmoDragging() const { return gizmoDragging_; }
    // What the drag has done so far, shown beside the mouse after the mode's icon.
    std::string gizmoReadout() const;

    void setZClipEnabled(bool enabled) { zClipEnabled_ = enabled; }
    bool zClipEnabled() const { return zClipEnabled_; }
    float zClipMin() const { return zClipMin_; }
    float zClipMax() const { return zClipMax_; }
    void setZClipRange(float minimum, float maximum) {
        zClipMin_ = minimum;
        zClipMax_ = maximum;
    }
    // Hidden in the editor, or cut by the top view's Z clip.
    bool actorZClipped(UObject* actor, const OrthoView& view) const;
    // Whether the view cuts brush edges by the Z clip at all (only the top view, only while it is on).
    bool zClipCutsEdges(const OrthoView& view) const;
    // Whether a brush edge shows in the view; cut to the Z range in place in the top view.
    bool segmentInZClip(const OrthoView& view, WorldSegment& segment) const;

private:
    // The menu bar of the pane window being built: kind, render mode, overlays, maximise (PaneMenu.cpp).
    void paneMenu(int32_t pane);
    // The targets of every pane, released by the destructor.
    void releasePaneTargets();

    // ---- The perspective pane (RenderedPaneWindow.cpp, RenderedPaneOverlays.cpp, EditorCameraViews.cpp,
    // SecondarySelection.cpp) ----
    void perspectiveWindow(const ImVec2& position, const ImVec2& size);
    // A left click in the perspective pane: a component, surfaces (surface mode or Shift) or an actor.
    void perspectiveClick(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size);
    void drawCollisionCylinder(ImDrawList* drawList, UObject* actor, const ImVec2& origin,
                               const ImVec2& size) const;
    void drawSelectedSurfaces(ImDrawList* drawList, const ImVec2& origin, const ImVec2& size) const;
    void drawPerspectivePathLinks(ImDrawList* drawList, const ImVec2& origin, const ImVec2& size) const;
    void drawSecondarySelection(ImDrawList* drawList, const ImVec2& origin, const ImVec2& size);
    // Camera maths of the pane being drawn.
    bool toCameraSpace(const Vector& p, CameraPoint& out) const;
    ImVec2 projectToScreen(const CameraPoint& c, const ImVec2& origin, const ImVec2& size) const;
    Vector pickRay(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size) const;
    // A world segment in a perspective pane, cut at the near plane; nothing when wholly behind it.
    void drawWorldSegment(ImDrawList* drawList, const Vector& a, const Vector& b, const ImVec2& origin,
                          const ImVec2& size, ImU32 colour) const;

    // Hooks of the brush tools, the context picking and the actor gizmo; the component gizmo does nothing
    // until its part lands (BrushToolPicking.cpp, RenderedContextClick.cpp, gizmo/ActorGizmo.cpp,
    // RenderedPopups.cpp).
    bool editModeToolbar(const ImVec2& origin);
    bool componentGizmo(const ImVec2& origin, const ImVec2& size);
    bool transformGizmo(const ImVec2& origin, const ImVec2& size);
    void perspectiveContextClick(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size);
    void surfacePopup();
    void selectionContextPopup();

    // ---- The orthographic panes (OrthoWindow.cpp, OrthoOverlays.cpp, BoxSelect.cpp, OrthoSeams.cpp) ----
    // One orthographic pane window, drawn with the view of its kind (shared or the pane's copy).
    void orthoWindow(OrthoView& view, const ImVec2& position, const ImVec2& size);
    void drawOrthoPathLinks(ImDrawList* drawList, const OrthoView& view, const ImVec2& origin,
                            const ImVec2& size);
    // True when an icon was drawn for the actor at pixel p.
    bool drawActorIcon(ImDrawList* drawList, UObject* actor, const ImVec2& p, float zoom);
    void updateBoxSelect(OrthoView& view, const ImVec2& origin, const ImVec2& size);
    // A short right-click: the actor under the mouse and "here" on the view's plane (OrthoContextClick.cpp).
    void orthoContextClick(OrthoView& view, const ImVec2& origin, const ImVec2& size, bool hovered);
    // The brush tools' editing in an orthographic pane, after its own drawing: the "brushEditContext" menu,
    // the component overlay, the brush's extents, the clip markers, the clip-tool click and the components'
    // click and drag. True when it took the left click of this frame (ortho/OrthoBrushEdit.cpp).
    bool brushEditOrtho(OrthoView& view, const ImVec2& origin, const ImVec2& size, bool hovered);

    // ---- The view verbs (ViewVerbs.cpp) ----
    bool viewVerb(const CommandLine& line);
    bool cameraVerb(const CommandLine& line);
    bool zoomVerb(const CommandLine& line);
    // "surface": adds the surface under a point of the perspective pane to the selection (SurfaceVerb.cpp).
    bool surfaceVerb(const CommandLine& line);
    // "zclip": "off", "brush" (the builder brush's height) or a range of two numbers (ZClip.cpp).
    bool zClipVerb(const CommandLine& line);

    Document& document_;
    BrushTools& brushTools_;
    const std::unique_ptr<SceneRenderer>& sceneRenderer_;
    GLTextureCache& thumbnails_;
    Host host_;

    PerspectiveCamera camera_;
    std::array<OrthoView, 3> orthoViews_ = defaultOrthoViews();
    std::array<ViewportPane, 4> panes_ = defaultPanes();
    // The pane being drawn: its index, window name and region key.
    int32_t currentPane_ = 0;
    std::string paneWindowName_;
    std::string paneRegionKey_;
    PaneTarget paneTarget_;
    uint8_t currentRenderMode_ = 0;
    ImVec2 perspectivePaneOrigin_{0.0f, 0.0f};
    ImVec2 perspectivePaneSize_{0.0f, 0.0f};

    std::vector<WorldSegment> levelEdges_;
    std::unordered_map<UObject*, std::vector<WorldSegment>> brushEdgeCache_;
    std::map<std::string, PaneRegion> paneRegions_;
    int32_t maximisedPane_ = -1;
    bool showLinks_ = false;
    bool showActorIcons_ = true;

    ActorDrag actorDrag_;
    Vector addHereLocation_;
    Vector contextMenuPoint_;
    gizmo::Gizmo gizmo_;
    bool gizmoDragging_ = false;
    Vector gizmoStartLocation_;
    Rotator gizmoStartRotation_;
    Vector gizmoStartScale_;
    SelectionBox selectionBox_;
    bool zClipEnabled_ = false;
    float zClipMin_ = -256.0f;
    float zClipMax_ = 256.0f;
};

} // namespace hv::editor
