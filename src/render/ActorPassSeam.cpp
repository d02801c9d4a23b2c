#include "render/SceneRenderer.h"

namespace hv {

// The actor pass draws nothing yet; the frame calls it in its place so the order stays as it will be.
void SceneRenderer::drawActors(const std::vector<UObject*>&, View&, UObject*, bool) {}

} // namespace hv
