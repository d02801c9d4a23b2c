// The selection box of the orthographic panes.
#include "editor/viewports/ortho/BoxSelect.h"

#include "editor/level/Document.h"
#include "editor/selection/ActorFilters.h"
#include "editor/viewports/Viewports.h"

#include <cmath>

namespace hv::editor {

namespace {

// A screen point on the view's two axes, in world units.
std::array<float, 2> worldOnAxes(const OrthoView& view, const ImVec2& p, const ImVec2& origin,
                                 const ImVec2& size) {
    // Measures from the pane's middle, where the view's centre lies, and divides by the zoom in
    // pixels per world unit. With a pane starting at 100 and 400 wide, zoom 2 and centre 50, pixel
    // 340 gives (340 - 100 - 200) / 2 + 50 = 70.
    return {(p.x - origin.x - 0.5f * size.x) / view.zoom + view.centre[0],
            (p.y - origin.y - 0.5f * size.y) / (view.zoom * view.verticalSign) + view.centre[1]};
}

} // namespace

bool isBoxClick(const ImVec2& start, const ImVec2& end) {
    // Both axes must stay under 4 pixels: a drag of 50 by 2 still counts as a box.
    return std::fabs(end.x - start.x) < 4.0f && std::fabs(end.y - start.y) < 4.0f;
}

std::vector<UObject*> boxSelection(const Document& document, const Viewports& viewports,
                                   const OrthoView& view, const ImVec2& origin, const ImVec2& size,
                                   const ImVec2& start, const ImVec2& end, bool ctrl) {
    std::vector<UObject*> candidates;
    for (UObject* actor : document.actors())
        if (actor && !viewports.actorZClipped(actor, view))
            candidates.push_back(actor);
    // The corners keep the order of the drag, so after a drag to the left a[0] is greater than
    // b[0].
    const auto a = worldOnAxes(view, start, origin, size);
    const auto b = worldOnAxes(view, end, origin, size);
    std::vector<UObject*> result =
        actorsInBox(candidates, view.horizontalAxis, view.verticalAxis, a[0], a[1], b[0], b[1]);
    if (ctrl) {
        // Nothing is filtered out here: an actor both in the box and already selected is listed
        // twice.
        const std::vector<UObject*> old = document.selectedActors();
        result.insert(result.end(), old.begin(), old.end());
    }
    return result;
}

// Runs every frame for a pane, but acts only in the one whose view the box was started in. While
// the button is held it just draws; the release frame draws once more and then selects.
void Viewports::updateBoxSelect(OrthoView& view, const ImVec2& origin, const ImVec2& size) {
    if (!selectionBox_.active || selectionBox_.view != &view)
        return;
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 start(selectionBox_.start[0], selectionBox_.start[1]);
    const ImVec2 mouse = io.MousePos;
    const ImVec2 low(std::fmin(start.x, mouse.x), std::fmin(start.y, mouse.y));
    const ImVec2 high(std::fmax(start.x, mouse.x), std::fmax(start.y, mouse.y));
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(low, high, IM_COL32(255, 255, 0, 40));
    drawList->AddRect(low, high, IM_COL32(255, 255, 0, 200), 0.0f, 0, 1.0f);
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left))
        return;
    // Cleared before the click test, so that a mere click ends the box too while leaving the
    // selection as it was.
    selectionBox_.active = false;
    selectionBox_.view = nullptr;
    if (isBoxClick(start, mouse))
        return;
    // Takes the raw start and mouse rather than low and high, which serve only the drawing.
    // Without Ctrl, the actors in the box are the whole new selection.
    document_.selectActors(boxSelection(document_, *this, view, origin, size, start, mouse, io.KeyCtrl));
}

} // namespace hv::editor
