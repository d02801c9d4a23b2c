/*
 * Empties the mesh and actor light caches together, and nulls meshFaces because it may point into
 * the triangle cache.
 */
#include "render/scene/SceneRenderer.h"

namespace hv {

void SceneRenderer::releaseMeshCaches() {
    meshCache.clear();
    lodGeometryCache.clear();
    meshTriangleCache.clear();
    meshFaces = nullptr;
    actorLightCache.clear();
}

} // namespace hv
