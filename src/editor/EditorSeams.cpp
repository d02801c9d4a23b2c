// Seams of the editor parts that are not built yet: the viewport panes and audio. Each does nothing and
// reports nothing until its part replaces it here.
#include "Editor.h"

namespace hv::editor {

void Editor::releasePaneTargets() {}
void Editor::rebuildLevelEdges() {
    levelEdges.clear();
}
void Editor::syncPaneViews() {}
void Editor::clearComponentSelection() {}
void Editor::shutDownAudio() {}

} // namespace hv::editor
