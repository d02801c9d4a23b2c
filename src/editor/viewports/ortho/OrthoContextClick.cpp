/*
 * Turns a short right click in an orthographic pane into a context actor and a world position for
 * adding things. The first method separates a click from a pan and hands the mouse position to the
 * second, which picks the nearest actor and then maps the mouse back to world space.
 */
#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"

namespace hv::editor {

namespace {

// Below this squared drag the right button clicked rather than panned.
constexpr float clickSlopSquared = 16.0f;
// An actor further than 8 pixels from the mouse is not under it.
constexpr float pickRadiusSquared = 64.0f;

float& axisComponent(Vector& v, int32_t axis) {
    return axis <= 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

// The test uses the furthest the mouse strayed while the button was down, so a pan that returns to
// its start is still no click.
void Viewports::orthoContextClick(OrthoView& view, const ImVec2& origin, const ImVec2& size, bool hovered) {
    if (!hovered || !ImGui::IsMouseReleased(ImGuiMouseButton_Right) ||
        ImGui::GetIO().MouseDragMaxDistanceSqr[ImGuiMouseButton_Right] >= clickSlopSquared)
        return;
    orthoContextPick(view, ImGui::GetMousePos(), origin, size);
}

void Viewports::orthoContextPick(const OrthoView& view, const ImVec2& mouse, const ImVec2& origin,
                                 const ImVec2& size) {
    Selection& selection = document_.selection();
    // Cleared first, so a click on empty canvas leaves no earlier actor behind.
    selection.setContextActor(nullptr);
    const OrthoProjection project(view, origin, size);
    UObject* nearest = nullptr;
    float nearestSquared = pickRadiusSquared;
    for (UObject* actor : document_.actors()) {
        // Hidden actors, and in the top view the non-brush actors outside the Z clip.
        if (actor == nullptr || actorZClipped(actor, view))
            continue;
        const ImVec2 p = project(scriptValueAt<Vector>(*actor, offsets::Actor::Location));
        const float dx = p.x - mouse.x;
        const float dy = p.y - mouse.y;
        const float squared = dx * dx + dy * dy;
        if (squared < nearestSquared) {
            nearest = actor;
            nearestSquared = squared;
        }
    }
    if (nearest != nullptr) {
        selection.setContextActor(nearest);
        // An actor that is already selected leaves the selection as it is.
        if (!selection.contains(nearest))
            selection.select(nearest);
    }

    // The axis this view does not show keeps the camera's coordinate; the other two are
    // overwritten below.
    Vector here = camera_.location;
    // Undoes the projection: 200 pixels right of the middle at zoom 0.5 with centre 100 gives 500.
    axisComponent(here, view.horizontalAxis) =
        (mouse.x - origin.x - 0.5f * size.x) / view.zoom + view.centre[0];
    axisComponent(here, view.verticalAxis) =
        (mouse.y - origin.y - 0.5f * size.y) / (view.zoom * view.verticalSign) + view.centre[1];
    addHereLocation_ = here;
}

} // namespace hv::editor
