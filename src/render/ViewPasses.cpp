#include "render/SceneRenderer.h"

namespace hv {

// The actor pass and the sky-zone and mirror views of a frame. They draw nothing yet: the frame calls
// them in their places so that a frame's order stays as it will be once they are filled in.

void SceneRenderer::drawActors(const std::vector<UObject*>&, View&, UObject*, bool) {}

void SceneRenderer::drawSkyView(View&, const std::vector<UObject*>&, UObject*) {}

void SceneRenderer::drawMirrorViews(View&, const std::vector<UObject*>&) {}

} // namespace hv
