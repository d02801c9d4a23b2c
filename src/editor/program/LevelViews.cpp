// The views derived from the current level: the renderer's level data, the actor list and the
// viewports' edge lists.
#include "editor/program/Editor.h"

#include "render/scene/SceneRenderer.h"

namespace hv::editor {

void Editor::refreshLevelViews() {
    if (sceneRenderer_)
        sceneRenderer_->releaseLevel();
    document_.refreshActorList();
    viewports_.refreshLevel();
    document_.selection().surfaces().clear();
}

} // namespace hv::editor
