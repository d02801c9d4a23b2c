#include "render/SceneRenderer.h"

namespace hv {

// Movers draw nothing yet.
void SceneRenderer::drawMover(UObject*, View&) {}

} // namespace hv
