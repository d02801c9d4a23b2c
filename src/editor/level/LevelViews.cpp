// The views derived from the current level: the renderer's level data, the actor list and the
// viewports' edge lists.
#include "editor/program/Editor.h"

#include "render/scene/SceneRenderer.h"

namespace hv::editor {

void Editor::refreshLevelViews() {
    if (sceneRenderer)
        sceneRenderer->releaseLevel();
    document.refreshActorList();
    viewports.refreshLevel();
    document.selection().surfaces().clear();
}

} // namespace hv::editor
