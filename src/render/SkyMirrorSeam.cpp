#include "render/SceneRenderer.h"

namespace hv {

// The sky-zone and mirror views draw nothing yet; the frame calls them in their places.
void SceneRenderer::drawSkyView(View&, const std::vector<UObject*>&, UObject*) {}

void SceneRenderer::drawMirrorViews(View&, const std::vector<UObject*>&) {}

} // namespace hv
