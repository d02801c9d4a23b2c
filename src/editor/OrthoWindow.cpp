// The orthographic pane window.
#include "Editor.h"

namespace hv::editor {

void Editor::orthoWindow(OrthoView&, const ImVec2&, const ImVec2&) {}

void Editor::drawSecondarySelection(ImDrawList*, const ImVec2&, const ImVec2&) {}

} // namespace hv::editor
