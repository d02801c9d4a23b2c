/*
 * Turns poly flags and the render mode into device state, finds the dynamic lights that reach a
 * box, and sets depth and clipping for mirror views. The light mask made here is unpacked by
 * drawBatchRanges, so both must number lights the same way.
 */
#include "geometry/PolyFlags.h"
#include "package/resources/RenderDevice.h"
#include "render/scene/SceneRenderer.h"

#include <algorithm>

namespace hv {

namespace {

// Unlit keeps Textured and TintColor and drops Lightmapped, DynamicLights and bit 0x80 of the low byte.
constexpr uint32_t unlitKeep = 0x6D;
constexpr uint32_t unlitSet = ShaderFlags::Textured | ShaderFlags::TintColor;

} // namespace

void SceneRenderer::applySurfaceState(uint32_t polyFlags, uint32_t shader) {
    if (renderMode == RenderMode::Unlit)
        shader = (shader & ~0xFFu) | (shader & unlitKeep) | unlitSet;
    else
        shader |= ShaderFlags::Textured;
    uint8_t mode = BlendMode::Opaque;
    // The first match wins: a surface both translucent and masked is blended as translucent,
    // without the alpha test.
    if ((polyFlags & PolyFlags::Translucent) != 0)
        mode = BlendMode::Translucent;
    else if ((polyFlags & PolyFlags::Modulated) != 0)
        mode = BlendMode::Modulated;
    else if ((polyFlags & PolyFlags::Masked) != 0) {
        mode = BlendMode::Masked;
        shader |= ShaderFlags::AlphaTest;
    }
    device->blendMode(mode);
    device->flags(shader);
    device->culling((polyFlags & PolyFlags::TwoSided) == 0);
}

// Sets a bit for each light of the given key whose sphere reaches into the box. Lights 1 and 33
// share bit 1, so either one selects both.
uint32_t SceneRenderer::dynamicLightMask(const float boxMin[3], const float boxMax[3],
                                         uint8_t specialLit) const {
    uint32_t mask = 0;
    for (size_t i = 0; i < deviceLights.size(); ++i) {
        const DeviceLight& light = deviceLights[i];
        if ((light.rendererData & 0xFFu) != specialLit)
            continue;
        float distanceSquared = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            const float p = light.position[axis];
            // The distance to the nearest point of the box, zero on an axis where the light is
            // inside. A box from 0 to 10 and a light at 14 give 16 squared, so radius 5 reaches it
            // and radius 4 does not.
            const float d = std::clamp(p, boxMin[axis], boxMax[axis]) - p;
            distanceSquared += d * d;
        }
        if (light.radius * light.radius > distanceSquared)
            mask |= 1u << (i % 32);
    }
    return mask;
}

void SceneRenderer::maskMirrorDepth(const View& view, const MirrorSurface& mirror) {
    device->useWorldProgram();
    device->viewProjection(view.viewProjection);
    device->clipPlanes(&view.clipPlanes[0][0], view.clipPlaneCount);
    device->blendMode(BlendMode::Opaque);
    device->flags(0);
    // Depth writes must be on before the clear, which obeys the write mask.
    device->depthWrite(true);
    device->clear(false, true, 0.0f);
    device->depthTest(true);
    device->depthFunc(2);
    // Gives the whole mirror polygon depth 1, however far away it is, over the 0 just cleared.
    device->depthRange(1.0f, 1.0f);
    device->culling(false);
    device->colourWrite(false);
    device->drawStaticRange(levelGeometry.mirrorBuffer, mirror.firstVertex, mirror.vertexCount);
    device->colourWrite(true);
    device->depthRange(0.0f, 1.0f);
    device->depthFunc(0);
}

void SceneRenderer::applyViewClipPlanes(const View& view) {
    device->clipPlanes(&view.clipPlanes[0][0], view.clipPlaneCount);
}

} // namespace hv
