#include "render/SceneRenderer.h"

namespace hv {

// Mesh actors draw nothing yet.
void SceneRenderer::drawMeshActor(UObject*, View&) {}

} // namespace hv
