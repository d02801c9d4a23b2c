/*
 * Gathers actor geometry into batches by key and draws each batch with one set of state.
 * submitBatches sends translucent batches to their queue and appends the rest to the collection,
 * noting flags, texture and light state per key; flushBatches looks these up again and passes them
 * to drawStreamedBatch. That method chooses between a lightmapped path, with optional dynamic
 * lights, and a plain one.
 */
#include "package/resources/RenderDevice.h"
#include "render/scene/SceneRenderer.h"

namespace hv {

namespace {

// A missing key yields a default value and, unlike operator[], adds no entry to the map.
template <class Map, class Value = typename Map::mapped_type> Value valueOr(const Map& map, uint64_t key) {
    const auto it = map.find(key);
    return it == map.end() ? Value{} : it->second;
}

} // namespace

void SceneRenderer::drawStreamedBatch(uint32_t polyFlags, uint32_t texture, const BatchLightState& lightState,
                                      const std::vector<WorldVertex>& vertices) {
    if (vertices.empty())
        return;
    const uint32_t bound = renderMode == RenderMode::LightingOnly ? device->defaultTexture() : texture;
    if (lightState.lightmap != 0 && renderMode != RenderMode::Unlit) {
        uint32_t shader = ShaderFlags::Lightmapped;
        if (lightState.lightMask != 0) {
            // The surface pass remembers its last mask; a streamed draw always hands its lights over.
            selectedDeviceLights.clear();
            // The index wraps at 32 to keep the shift within the mask's width, so light 33 is
            // chosen by bit 1.
            for (size_t i = 0; i < deviceLights.size(); ++i)
                if (lightState.lightMask & (1u << (i % 32)))
                    selectedDeviceLights.push_back(deviceLights[i]);
            device->dynamicLights(selectedDeviceLights);
            shader |= ShaderFlags::DynamicLights;
        }
        device->bindLightmap(lightState.lightmap);
        device->bindTexture(bound);
        if (polyFlags & SurfaceFlags::Translucent) {
            // The texture blended, then the lightmap alone doubled over it at half strength.
            applySurfaceState(polyFlags, 0);
            // The lightmapped path honours the batch's cull setting; the plain path below turns
            // culling off.
            device->culling(lightState.cull != 0);
            device->drawStreamed(vertices, 0);
            device->blendMode(BlendMode::Modulated);
            device->flags(shader);
            device->tint(0.5f, 0.5f, 0.5f, 1.0f);
            device->drawStreamed(vertices, 0);
            // The tint outlasts the draw, so it returns to white before anything else uses it.
            device->tint(1.0f, 1.0f, 1.0f, 1.0f);
            return;
        }
        applySurfaceState(polyFlags, shader);
        device->culling(lightState.cull != 0);
    } else {
        applySurfaceState(polyFlags, 0);
        device->culling(false);
        device->bindTexture(bound);
    }
    device->drawStreamed(vertices, 0);
}

void SceneRenderer::submitBatches(const std::vector<ActorBatch>& batches, BatchCollection& collection) {
    for (const ActorBatch& b : batches) {
        if (b.translucent) {
            queueTranslucent(b.polyFlags, b.texture, b.lightState, b.vertices);
            continue;
        }
        // The last batch submitted under a key decides its state, while vertices from all of them
        // are joined. Batches that share a key therefore need the same flags, texture and light
        // state.
        batchFlags[b.key] = b.polyFlags;
        batchTextures[b.key] = b.texture;
        batchLightStates[b.key] = b.lightState;
        std::vector<WorldVertex>& list = collection[b.key];
        list.insert(list.end(), b.vertices.begin(), b.vertices.end());
    }
}

void SceneRenderer::flushBatches(BatchCollection& collection) {
    for (auto& [key, vertices] : collection) {
        drawStreamedBatch(valueOr(batchFlags, key), valueOr(batchTextures, key),
                          valueOr(batchLightStates, key), vertices);
        // The key stays in the collection with an empty list, which drawStreamedBatch skips if
        // nothing is added before the next flush.
        vertices.clear();
    }
    device->blendMode(0);
}

} // namespace hv
