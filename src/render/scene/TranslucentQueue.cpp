/*
 * Holds back translucent draws and issues them later in sorted order. queueTranslucent copies a
 * draw together with the current actor's key and distance, which must be set beforehand;
 * flushTranslucent sorts, draws and empties the queue.
 */
#include "package/resources/RenderDevice.h"
#include "render/scene/SceneRenderer.h"

#include <algorithm>

namespace hv {

void SceneRenderer::queueTranslucent(uint32_t polyFlags, uint32_t texture, const BatchLightState& lightState,
                                     const std::vector<WorldVertex>& vertices) {
    // Entries past the count keep their vertex storage from earlier frames.
    if (translucentCount == translucentQueue.size())
        translucentQueue.emplace_back();
    TranslucentDraw& entry = translucentQueue[translucentCount++];
    entry.key = actorKey;
    entry.distance = actorDistance;
    entry.polyFlags = polyFlags;
    entry.texture = texture;
    entry.lightState = lightState;
    // The vertices are copied, so the caller may reuse its own list at once.
    entry.vertices.assign(vertices.begin(), vertices.end());
}

void SceneRenderer::beginStreamedDraws(const View& view) {
    device->useWorldProgram();
    device->viewProjection(view.viewProjection);
    device->pan(0.0f, 0.0f);
    device->tint(1.0f, 1.0f, 1.0f, 1.0f);
    device->depthTest(true);
    device->depthFunc(0);
    device->frontFace(!view.mirrored);
}

void SceneRenderer::flushTranslucent(const View& view) {
    beginStreamedDraws(view);
    translucentOrder_.clear();
    // Indices are sorted instead of entries, which leaves the vertex lists where they are.
    for (uint32_t i = 0; i < translucentCount; ++i)
        translucentOrder_.push_back(i);
    // Lower keys come first, and within a key the farthest, so distance 50 is drawn before 10.
    // Ties keep the order of queueing.
    std::stable_sort(translucentOrder_.begin(), translucentOrder_.end(), [this](uint32_t a, uint32_t b) {
        const TranslucentDraw& x = translucentQueue[a];
        const TranslucentDraw& y = translucentQueue[b];
        if (x.key != y.key)
            return x.key < y.key;
        return x.distance > y.distance;
    });
    for (uint32_t i : translucentOrder_) {
        const TranslucentDraw& entry = translucentQueue[i];
        drawStreamedBatch(entry.polyFlags, entry.texture, entry.lightState, entry.vertices);
    }
    // Only the count is reset; the entries stay for reuse.
    translucentCount = 0;
    device->blendMode(0);
}

} // namespace hv
