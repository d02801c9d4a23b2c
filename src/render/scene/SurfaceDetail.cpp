/*
 * Draws a batch's detail texture over surfaces that are already on screen, close to the eye only.
 * The tests run from cheap to costly: first the batch's box, then each range's visibility and fog
 * stamps, and last its vertices. Device state is set when the first range passes, so a batch with
 * nothing near costs no state changes.
 */
#include "package/resources/RenderDevice.h"
#include "render/scene/SceneRenderer.h"
#include "render/surfaces/SurfaceTextures.h"

namespace hv {

void SceneRenderer::drawDetailRanges(const LevelBatch& batch, const View& view, int32_t node) {
    const LevelGeometry& g = levelGeometry;
    if (!batch.detailTexture || batch.detailRanges.empty() || g.detailBuffer == 0)
        return;
    const Vector& X = view.coords.xAxis;
    // The box corner with the least depth along the view axis. For X = (1, 0, 0) it uses
    // boundsMin[0]; if even that corner is out of reach, so is the rest of the box.
    const Vector nearest{X.x > 0.0f ? batch.boundsMin[0] : batch.boundsMax[0],
                         X.y > 0.0f ? batch.boundsMin[1] : batch.boundsMax[1],
                         X.z > 0.0f ? batch.boundsMin[2] : batch.boundsMax[2]};
    const float reach = options.detailDistance;
    if (dot(nearest - view.location, X) >= reach)
        return;
    UTexture* detail = textureOf(batch.detailTexture);
    const GLTextureEntry* entry = detail ? device->textureEntry(device->animationFrame(detail)) : nullptr;
    if (!entry)
        return;
    bool drawn = false;
    for (const DetailRange& r : batch.detailRanges) {
        if ((node >= 0 && r.node != node) || r.node < 0 ||
            static_cast<size_t>(r.node) >= g.nodeFrameStamps.size() ||
            g.nodeFrameStamps[static_cast<size_t>(r.node)] != visibilityFrame || r.vertexCount <= 0)
            continue;
        // Foggy surfaces get no detail. drawBatchRanges calls drawFogRanges first, which brings
        // these stamps up to date.
        if (batch.fog && view.volumetric && r.surf >= 0 && static_cast<size_t>(r.surf) < g.fogStamps.size() &&
            static_cast<size_t>(r.surf) < g.fogFlags.size() &&
            g.fogStamps[static_cast<size_t>(r.surf)] == volumetricGeneration &&
            g.fogFlags[static_cast<size_t>(r.surf)])
            continue;
        // One vertex within reach is enough, and the loop stops there.
        bool near = false;
        for (int32_t v = r.firstVertex; v < r.firstVertex + r.vertexCount && !near; ++v)
            near = v >= 0 && static_cast<size_t>(v) < g.detailPositions.size() &&
                   dot(g.detailPositions[static_cast<size_t>(v)] - view.location, X) < reach;
        if (!near)
            continue;
        if (!drawn) {
            device->blendMode(BlendMode::Modulated);
            device->flags(ShaderFlags::Detail);
            device->pan(0.0f, 0.0f);
            device->eye(view.location, X);
            device->bindTexture(entry->name);
            // The detail copy lies in the plane of its surface, so it needs a depth offset.
            device->polygonOffset(true, -1.0f, -1.0f);
            drawn = true;
        }
        device->drawStaticRange(g.detailBuffer, r.firstVertex, r.vertexCount);
    }
    if (drawn)
        device->polygonOffset(false, 0.0f, 0.0f);
}

} // namespace hv
