// Seams of the editor parts that are not built yet: the command language, the editor window, the
// scripted test harness, the viewport panes and audio. Each does nothing and reports nothing until its
// part replaces it here.
#include "Editor.h"

namespace hv::editor {

bool Editor::command(const std::string&) {
    return false;
}
void Editor::drawUi(int, int) {}
void Editor::injectScriptedInput(int) {}
void Editor::runFrameActions(int, int, int) {}
void Editor::queueAtEntry(int, const std::string&) {}
bool Editor::screenshot(const std::string&) {
    return false;
}
void Editor::releasePaneTargets() {}
void Editor::rebuildLevelEdges() {
    levelEdges.clear();
}
void Editor::syncPaneViews() {}
void Editor::clearComponentSelection() {}
void Editor::shutDownAudio() {}

} // namespace hv::editor
