#pragma once

#include "editor/brushtools/BrushToolHooks.h"
#include "editor/brushtools/ComponentCache.h"

#include "core/Vector.h"
#include "geometry/Poly.h"

#include <imgui.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hv {
class UModel;
class UObject;
} // namespace hv

namespace hv::editor {

class Document;
class MenuSink;
class VerbTable;
struct CommandLine;

// What the brush tools edit: whole actors, or the vertices, edges or faces of the edited brush.
enum class EditMode : int32_t { Object = 0, Vertex = 1, Edge = 2, Face = 3 };
// What a gizmo drag does; the actor gizmo reads it in Object mode.
enum class GizmoMode : int32_t { Off = 0, Move = 1, Rotate = 2, Scale = 3, Extrude = 4 };

// The model's components in the mode: each unique vertex, each unique edge (first met first), each poly's
// vertices in list order; none in Object mode.
std::vector<Component> brushComponents(const UModel& model, EditMode mode);

// Same count, and each position within 0.1 of one of the other's, in any order.
bool sameComponent(const Component& a, const Component& b);

// The brush tools: the edited brush and its undoable edits, the component edit mode with its selection,
// toolbar and shortcuts, and the clip tool. Every control issues a command line, so scripted runs and the
// designer go the same way.
class BrushTools {
public:
    struct Host {
        // Runs one command line through the dispatcher.
        std::function<bool(const std::string& line)> command;
        // Drops the actor's cached world polygons, so the panes draw its new frame and polys.
        std::function<void(UObject* actor)> forgetBrushEdges;
    };

    using ActorEdit = std::function<void(UObject* actor)>;
    using ModelEdit = std::function<bool(UObject* actor, UModel& model)>;

    BrushTools(Document& document, Host host);

    // "editmode", "extrude", "gizmo" (ComponentCommands.cpp), and the brush edit verbs "brush", "mover",
    // "vertexmode", "vertexmove" (BrushCommands.cpp), "clipmode", "clipmarker", "clip" (ClipCommands.cpp).
    void registerVerbs(VerbTable& verbs);

    // ---- Undoable brush edits (BrushEdits.cpp) ----

    // One labelled transaction over the edited brush actor; false, with "no brush to edit", without one.
    bool editBrushActor(const std::string& label, const ActorEdit& edit);
    // As editBrushActor for an edit that may refuse: a refusal is undone and cancelled and leaves the
    // label + " failed".
    bool editBrushActorIf(const std::string& label, const std::function<bool(UObject* actor)>& edit);
    // One labelled transaction over the edited brush's actor, model and poly list. A failed edit is undone
    // and cancelled and leaves the label + " failed"; the brush's cached polygons are dropped either way.
    bool editBrushModel(const std::string& label, const ModelEdit& edit);

    // ---- Component mode and selection (ComponentSelection.cpp) ----

    EditMode editMode() const { return editMode_; }
    GizmoMode gizmoMode() const { return gizmoMode_; }
    // The menus set the mode directly; the "gizmo" verb checks the edit mode first.
    void setGizmoMode(GizmoMode mode) { gizmoMode_ = mode; }
    const std::vector<Component>& componentSelection() const { return componentSelection_; }
    // Not additive: a selected component keeps the selection, another replaces it. Additive: toggles.
    void selectComponent(const Component& component, bool additive);
    // Empties the selection; the status is left alone.
    void clearComponentSelection() { componentSelection_.clear(); }
    // Every selected position once, first met first.
    std::vector<Vector> selectedVertexPositions() const;

    // Drag state of the component gizmo and of the orthographic drag, which the overlay and hover read.
    bool gizmoDragging() const { return gizmoDragging_; }
    bool orthoDragActive() const { return orthoDragActive_; }
    const std::vector<Poly>& dragStartPolys() const { return dragStartPolys_; }

    // ---- Component drags (ComponentDrag.cpp) ----

    // One drag of components, the gizmo's or an orthographic pane's, is one undo step. It keeps the brush
    // it edits with that brush's model and polys as they were when it began, so that it can put them back
    // whatever happens to the selection meanwhile.

    // Opens the drag's transaction over the edited brush, its model and poly list and takes the snapshot.
    // False, with nothing changed, while a drag runs or a transaction is pending, and without an edited
    // brush with a poly list and a frame that can be inverted.
    bool beginComponentDrag(bool gizmo, const std::string& label);
    // The brush the running drag edits, and its model; null without a drag.
    UObject* dragBrush() const { return drag_.actor; }
    UModel* dragModel() const { return drag_.model; }
    // The drag's model back to its polys at the start; its cached polygons are dropped.
    void restoreDragStart();
    // Ends the drag: its transaction committed and the status set.
    void commitComponentDrag(const std::string& status);
    // Ends the drag: its model restored and its transaction dropped; the status is left alone.
    void cancelComponentDrag();
    // Once per frame: a drag whose brush, edit mode, selection or level no longer match the ones it began
    // with is cancelled, its own model restored (unless the level went, and the model with it). True when
    // one was.
    bool endStaleComponentDrag();

    // ---- The component gizmo (ComponentGizmo.cpp) ----

    // 16 floats, column-major: the X, Y and Z axes, then the translation and 1.
    using GizmoMatrix = std::array<float, 16>;
    // What a gizmo drag does at the current matrix: the matrix with the snapped translation, the
    // translation, the extrude distance and the brush-space extrude offset.
    struct GizmoDragValues {
        GizmoMatrix matrix{};
        Vector translation;
        float distance = 0.0f;
        Vector offset;
    };

    // False when the gizmo is hidden: no edited brush with a poly list and an invertible frame, the gizmo
    // Off, nothing selected, or extruding faces whose normals cancel out. Without a drag, the matrix is
    // set on the selection again.
    bool placeComponentGizmo();
    // Face mode with the Extrude gizmo.
    bool extruding() const;
    GizmoMatrix& gizmoMatrix() { return gizmoMatrix_; }
    const Vector& gizmoPivot() const { return gizmoPivot_; }
    const Vector& extrudeDirection() const { return extrudeDirection_; }
    // Starts a drag of the selection; false when one cannot start (see beginComponentDrag).
    bool beginGizmoDrag();
    GizmoDragValues gizmoDragValues() const;
    // The selected vertices carried by the drag matrix: through the world, about the pivot.
    Vector gizmoVertexTransform(const GizmoDragValues& values, const Vector& point) const;
    // The brush recomputed from the snapshot for the current matrix.
    void applyGizmoDrag();
    // The mouse was released: commit with "extruded …" or "edited …", or cancel a drag that changed nothing.
    void endGizmoDrag();
    // The live value beside the mouse, after the gizmo's icon.
    std::string gizmoHint() const;

    // ---- Picking and vertex drags in the orthographic panes (OrthoVertexDrag.cpp) ----

    // A left click in a pane over the candidates under the mouse (nearest first): selects one, Ctrl adding
    // or removing, and starts a "Vertex edit" drag of the selection in the pane from the chosen candidate.
    // False when it picked nothing (the pane then selects an actor) or a transaction is pending.
    bool orthoComponentClick(const std::vector<Component>& candidates, bool ctrl, int32_t pane);
    // The pane the drag belongs to; −1 without one.
    int32_t orthoDragPane() const { return orthoDragActive_ ? orthoDragPane_ : -1; }
    const Vector& orthoDragStart() const { return orthoDragStart_; }
    const std::vector<Component>& orthoPickCandidates() const { return orthoPickCandidates_; }
    bool orthoPickCycle() const { return orthoPickCycle_; }
    // One frame of the drag: the mouse moved by (du, dv) world units along the pane's horizontal and
    // vertical axes (the vertical already signed); the vertices follow the snapped point in the pane's
    // plane. On a release the drag ends: committed when it moved, else a candidate cycle. Returns the
    // world move so far when it is worth a hint, else none.
    std::optional<Vector> orthoDragFrame(int32_t axisU, int32_t axisV, float du, float dv, bool held);

    // ---- The component cache and picking (ComponentPicking.cpp) ----

    // The cache of the edited brush in the current mode, brought up to date first; emptied when there is
    // no edited brush with a model and a poly list.
    const ComponentCache& editComponents();
    // How many times the cache has been rebuilt, for the tests that check it is not rebuilt needlessly.
    uint64_t componentCacheBuilds() const { return componentCacheBuilds_; }
    // The components (brush space) whose handles `project` puts under 10 pixels from `point`, nearest
    // first, those within 3 pixels of the nearest. With `eye`, handles hidden from it behind the brush's
    // own polys are left out.
    std::vector<Component> pickComponent(const WorldProjection& project, const ImVec2& point,
                                         const std::optional<Vector>& eye);
    // The candidate after the one selected alone, so repeated clicks step through overlapping components;
    // else the first. `candidates` is not empty.
    Component nextPickCandidate(const std::vector<Component>& candidates) const;

    // ---- Controls (EditModeControls.cpp) ----

    // The "Edit Mode" submenu of the Brush menu.
    void editModeMenu();
    // The brush tool items of the Brush menu, and the top-level Mover menu (BrushMenus.cpp). Every choice
    // issues its command line.
    void brushMenu(MenuSink& menu);
    void moverMenu(MenuSink& menu);
    // The Brush Scale window while it is open (BrushScaleDialog.cpp).
    void brushScaleDialog();
    bool scaleDialogOpen() const { return scaleDialogOpen_; }
    const std::array<float, 3>& scaleDialogValues() const { return scaleDialogValues_; }
    // The mode and gizmo buttons and the status line at the top left of the perspective pane; true when
    // the mouse is over them.
    bool editModeToolbar(const ImVec2& paneOrigin, float paneWidth);
    // The mode keys, once per frame; nothing while a popup (open when the frame began) has Escape.
    void editModeShortcuts(bool popupOpen);

    // ---- The clip tool (ClipCommands.cpp) ----

    const std::vector<Vector>& clipMarkers() const { return clipMarkers_; }
    int32_t clipAxis() const { return clipAxis_; }
    bool clipMode() const { return clipMode_; }
    // "clip" with its word: "clear", "flip", "split", anything else clips.
    bool clipCommand(const std::string& word);

private:
    bool brushEditCommand(const CommandLine& line);
    bool brushCommand(const std::string& rest);
    bool moverKeyCommand(const std::string& rest);
    bool vertexModeCommand(const std::string& rest);
    bool vertexMoveCommand(const std::string& rest);
    bool componentCommand(const CommandLine& line);
    bool editModeCommand(const std::string& argument);
    bool extrudeCommand(const std::string& argument);
    bool gizmoCommand(const CommandLine& line);
    bool clipModeCommand(const CommandLine& line);
    bool clipMarkerCommand(const CommandLine& line);
    // Plane of the markers in the edited brush's space; false with the clipping message.
    bool clipPlane(UObject*& brush, Vector& point, Vector& normal);
    bool splitBrush(UObject* brush, const Vector& point, const Vector& normal);

    Document& document_;
    Host host_;

    ComponentCache componentCache_;
    uint64_t componentCacheBuilds_ = 0;

    EditMode editMode_ = EditMode::Object;
    GizmoMode gizmoMode_ = GizmoMode::Move;
    std::vector<Component> componentSelection_;
    bool gizmoDragging_ = false;
    bool orthoDragActive_ = false;
    std::vector<Poly> dragStartPolys_;
    // What the running drag edits and what it began with.
    struct DragTarget {
        UObject* actor = nullptr;
        UModel* model = nullptr;
        const void* level = nullptr;
        EditMode mode = EditMode::Object;
        std::vector<Component> selection;
    };
    DragTarget drag_;

    GizmoMatrix gizmoMatrix_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Vector gizmoPivot_;
    Vector extrudeDirection_{0.0f, 0.0f, 1.0f};

    int32_t orthoDragPane_ = -1;
    Vector orthoDragStart_;
    Vector orthoDragPoint_;
    std::vector<Component> orthoPickCandidates_;
    bool orthoPickCycle_ = false;

    std::vector<Vector> clipMarkers_;
    int32_t clipAxis_ = 2;
    bool clipMode_ = false;

    bool scaleDialogOpen_ = false;
    // Taken from the brush when "Scale..." is chosen, not followed afterwards.
    std::array<float, 3> scaleDialogValues_{1.0f, 1.0f, 1.0f};
};

// The line the Brush Scale window's "Apply" issues for the three values.
std::string brushScaleLine(const std::array<float, 3>& values);

} // namespace hv::editor
