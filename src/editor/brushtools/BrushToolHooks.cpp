// Hooks the perspective pane calls into the brush tools (component toolbar, gizmo, picking and dragging)
// and into the context picking and transform gizmo. Each does nothing and takes no input until its part
// replaces it here.
#include "editor/program/Editor.h"

namespace hv::editor {

bool Editor::editModeToolbar(const ImVec2&) {
    return false;
}
bool Editor::componentGizmo(const ImVec2&, const ImVec2&) {
    return false;
}
HoveredComponent Editor::hoveredComponent(const ImVec2&) {
    return {};
}
void Editor::pickPerspectiveComponent(const ImVec2&, const ImVec2&, const ImVec2&, bool) {}
void Editor::dragComponents(ImDrawList*, const WorldProjection&, const HoveredComponent&, int32_t) {}
bool Editor::transformGizmo(const ImVec2&, const ImVec2&) {
    return false;
}
void Editor::perspectiveContextClick(const ImVec2&, const ImVec2&, const ImVec2&) {}
void Editor::surfacePopup() {}
void Editor::selectionContextPopup() {}

} // namespace hv::editor
