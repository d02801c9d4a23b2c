// A short right-click in the perspective pane: the actor or surface under the mouse, and "here".
#include "editor/level/Document.h"
#include "editor/selection/ActorFilters.h"
#include "editor/viewports/Viewports.h"

#include "brush/BrushActor.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/VectorMath.h"
#include "geometry/SurfaceFrame.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace hv::editor {

namespace {

// An actor's pick radius on the screen stays within these, however far or near it is.
constexpr float minimumPickPixels = 16.0f;
constexpr float maximumPickPixels = 48.0f;
// "Here" in empty space lies this far along the ray, and this far in front of a surface hit.
constexpr float emptySpaceDistance = 256.0f;
constexpr float surfaceStandOff = 48.0f;

} // namespace

// The pick updates the selection first and returns the name of the popup to open.
void Viewports::perspectiveContextClick(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size) {
    ImGui::OpenPopup(perspectiveContextPick(mouse, origin, size));
}

const char* Viewports::perspectiveContextPick(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size) {
    Selection& selection = document_.selection();
    const Vector d = pickRay(mouse, origin, size);
    const int32_t surface = pickSurface(d);
    const UModel* model = document_.level() ? document_.level()->model : nullptr;
    // The picked number is checked against both ends of surfs before it is used as an index.
    const bool surfaceHit =
        model != nullptr && surface >= 0 && static_cast<size_t>(surface) < model->surfs.size();

    // Without a surface hit this stays at the largest float, so the surface limits no actor's
    // depth.
    float t = std::numeric_limits<float>::max();
    Vector normal;
    if (surfaceHit) {
        const SurfaceFrame frame = surfaceFrame(*model, model->surfs[static_cast<size_t>(surface)]);
        normal = frame.normal;
        // Distance along d to the surface's plane. From 100 units above a floor, with d falling
        // 0.5 per unit, it is -100 / -0.5 = 200.
        t = dotProduct(frame.base - camera_.location, normal) / dotProduct(normal, d);
    }

    // Pixels per unit of sideways offset at depth 1. A pane 800 wide with a fov of 90 gives 400.
    const float focal = 0.5f * size.x / std::tan(std::numbers::pi_v<float> * camera_.fov / 360.0f);
    UObject* hit = nullptr;
    // Starting from the surface's distance keeps actors behind it from being picked.
    float nearest = t;
    for (UObject* actor : document_.actors()) {
        if (actor == nullptr || isBrushActor(*actor) || isHiddenInEditor(*actor))
            continue;
        CameraPoint c;
        if (!toCameraSpace(scriptValueAt<Vector>(*actor, offsets::Actor::Location), c) ||
            !(c.depth < nearest))
            continue;
        const ImVec2 p = projectToScreen(c, origin, size);
        // With focal 400, a radius of 20 at depth 100 gives 80 pixels, cut to 48; at depth 1000 it
        // gives 8, raised to 16.
        const float radius =
            std::clamp(focal * scriptValueAt<float>(*actor, offsets::Actor::CollisionRadius) / c.depth,
                       minimumPickPixels, maximumPickPixels);
        const float dx = p.x - mouse.x;
        const float dy = p.y - mouse.y;
        // Among the actors whose circle holds the mouse, the one of least depth wins, not the one
        // closest to the mouse as in the orthographic panes.
        if (dx * dx + dy * dy < radius * radius) {
            hit = actor;
            nearest = c.depth;
        }
    }

    // An actor hit returns before addHereLocation_ is set, so the earlier position stays.
    if (hit != nullptr) {
        selection.setContextActor(hit);
        if (!selection.contains(hit))
            selection.select(hit);
        return "selectionContext";
    }
    selection.setContextActor(nullptr);
    if (!surfaceHit) {
        addHereLocation_ = camera_.location + d * emptySpaceDistance;
        return "selectionContext";
    }
    addHereLocation_ = camera_.location + d * t + normal * surfaceStandOff;
    // A surface already in the selection keeps the whole set; any other replaces it.
    if (selection.surfaces().count(surface) == 0) {
        selection.surfaces().clear();
        selection.surfaces().insert(surface);
    }
    return "SurfacePopup";
}

} // namespace hv::editor
