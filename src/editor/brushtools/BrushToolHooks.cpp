// Hooks the perspective pane calls into the brush tools (component toolbar, gizmo, picking and dragging).
// The toolbar is the brush tools'; the others do nothing and take no input until their parts replace them
// here.
#include "editor/brushtools/BrushTools.h"
#include "editor/viewports/Viewports.h"

namespace hv::editor {

bool Viewports::editModeToolbar(const ImVec2& origin) {
    return brushTools_.editModeToolbar(origin, perspectivePaneSize_.x);
}
bool Viewports::componentGizmo(const ImVec2&, const ImVec2&) {
    return false;
}
HoveredComponent Viewports::hoveredComponent(const ImVec2&) {
    return {};
}
void Viewports::pickPerspectiveComponent(const ImVec2&, const ImVec2&, const ImVec2&, bool) {}
void Viewports::dragComponents(ImDrawList*, const WorldProjection&, const HoveredComponent&, int32_t) {}

} // namespace hv::editor
