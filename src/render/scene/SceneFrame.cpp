/*
 * Draws the level in 3D, over the whole output or into one pane. render wraps renderScene in the
 * device's own frame with multisampling, ambient occlusion and optional FXAA, while renderScene
 * does the work for a given rectangle. It readies geometry, lights and visibility, then draws sky,
 * mirrors and the main view in that order, clearing depth in between; wireframe takes a shorter
 * path. Viewport, aspect and light lists are renderer state shared between the passes, so the
 * steps cannot be reordered freely.
 */
#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "package/resources/RenderDevice.h"
#include "package/resources/UModel.h"
#include "render/scene/SceneRenderer.h"
#include "vm/offsets/Offsets.h"

namespace hv {

namespace {

constexpr float nearPlane = 4.0f;
// The ambient-occlusion pass's depth range.
constexpr float ssaoNear = 4.0f;
constexpr float ssaoFar = 65536.0f;

// Gives every zone the mask lets through the level's current time; zones past bit 63 always pass.
void stampZones(const LevelGeometry& g, uint64_t mask) {
    if (!g.model || !g.levelInfo || !g.levelInfo->propertyBlock || g.model->zones.empty())
        return;
    const float now = scriptValueAt<float>(*g.levelInfo, offsets::LevelInfo::TimeSeconds);
    // With mask 5 and 66 zones, zones 0, 2, 64 and 65 are stamped. The zone >= 64 test must come
    // first, because shifting a 64-bit value by 64 or more is undefined.
    for (size_t zone = 0; zone < g.model->zones.size(); ++zone)
        if (zone >= 64 || (mask & (uint64_t{1} << zone)) != 0)
            g.model->zones[zone].lastRenderTime = now;
}

} // namespace

void SceneRenderer::render(ULevel* level, const std::vector<UObject*>& actors, const Vector& cameraLocation,
                           const Rotator& cameraRotation, UObject* viewActor, float fov, int slot) {
    device->flushCanvas();
    // Ambient occlusion belongs to the textured view alone.
    const uint8_t occlusion = renderMode == RenderMode::Textured ? options.occlusionQuality : 0;
    device->beginFrame(width, height, options.samples, occlusion);
    renderScene(level, actors, cameraLocation, cameraRotation, viewActor, fov, 0, 0, width, height, slot);
    device->endFrame(width, height, options.fxaa);
    device->useWorldProgram();
}

void SceneRenderer::renderScene(ULevel* level, const std::vector<UObject*>& actors,
                                const Vector& cameraLocation, const Rotator& cameraRotation,
                                UObject* viewActor, float fov, int x, int y, int paneWidth, int paneHeight,
                                int slot) {
    device->flushCanvas();
    viewSlot = slot;
    // An empty pane would also divide by zero in the aspect below. The view slot is already set by
    // then.
    if (paneWidth < 1 || paneHeight < 1 || !level)
        return;
    // Only the pointer is compared, so edits inside the same level do not cause a rebuild here.
    if (levelGeometry.level != level)
        buildLevelGeometry(level, actors);
    const bool fullView = x == 0 && y == 0 && paneWidth == width && paneHeight == height;

    ++frameCounter;
    collectLights(actors);
    selectDynamicLights(cameraLocation);

    // The device counts rows from the bottom.
    const int deviceY = height - y - paneHeight;
    // In an output 600 high, a pane at y 100 with height 200 starts at device row 300.
    device->viewport(x, deviceY, paneWidth, paneHeight);
    aspect = static_cast<float>(paneWidth) / static_cast<float>(paneHeight);
    // A pane clears its own rectangle, with the scissor protecting its neighbours; a full view
    // relies on the clear in beginFrame. Depth writes go on first because OpenGL's depth clear
    // obeys the depth mask.
    if (!fullView) {
        device->scissor(x, deviceY, paneWidth, paneHeight);
        device->depthWrite(true);
        device->clear(true, true, 1.0f);
    }
    visibilityWidth = paneWidth;
    visibilityHeight = paneHeight;

    View view;
    makeViewFromRotator(view, cameraLocation, cameraRotation, fov, nearPlane);

    if (renderMode == RenderMode::Wireframe) {
        // Wireframe skips the BSP walk, so the mask opens every zone instead of those visible from
        // the camera's zone.
        view.zoneMask = ~uint64_t{0};
        stampZones(levelGeometry, view.zoneMask);
        view.volumetric = true;
        buildVolumetricLights(view);
        drawWireframeView(view, actors, viewActor);
    } else {
        view.zoneMask = zoneVisibilityMask(zoneAt(cameraLocation));
        stampZones(levelGeometry, view.zoneMask);
        view.volumetric = true;
        // Must precede the sky and mirror views: the walk records the sky and mirror spans that
        // serve as their openings.
        buildVisibility(view, nullptr);
        // The sky's colours stay but its depth is cleared, so level geometry drawn later covers it
        // whatever its distance.
        if (levelGeometry.hasSkySurfaces) {
            drawSkyView(view, actors, viewActor);
            device->depthWrite(true);
            device->clear(false, true, 1.0f);
        }
        if (!levelGeometry.mirrors.empty()) {
            drawMirrorViews(view, actors);
            device->depthWrite(true);
            device->clear(false, true, 1.0f);
        }
        // The volumetric list belongs to the renderer, not the view, so it is built for this view
        // right before drawView.
        buildVolumetricLights(view);
        device->clearOcclusionMask();
        drawView(view, actors, viewActor, fullView);
        drawCoronas(view, x, y, paneWidth, paneHeight);
    }
    if (renderMode == RenderMode::ZonePortal)
        drawPortalOverlay(view);

    device->culling(false);
    device->depthTest(false);
    if (!fullView) {
        device->noScissor();
        device->viewport(0, 0, width, height);
    }
    // Puts back the whole output's ratio that beginFrame set, since a pane replaced it above.
    aspect = static_cast<float>(width) / static_cast<float>(height);
}

void SceneRenderer::drawView(View& view, const std::vector<UObject*>& actors, UObject* viewActor,
                             bool fullView) {
    device->useWorldProgram();
    applyViewClipPlanes(view);
    drawLevelGeometry(view, false);
    drawActors(actors, view, viewActor, fullView);
    // Runs after the opaque passes and before the translucent ones, so glass and effects are not
    // darkened. Nested views, with a depth above 0, skip it.
    if (view.depth == 0)
        device->applySsao(ssaoNear, ssaoFar, view.tanHalfX, view.tanHalfY);
    flushTranslucent(view);
    drawLevelGeometry(view, true);
    if (view.clipPlaneCount > 0)
        device->clipPlanes(nullptr, 0);
}

void SceneRenderer::drawWireframeView(View& view, const std::vector<UObject*>& actors, UObject* viewActor) {
    device->useWorldProgram();
    applyViewClipPlanes(view);
    beginStreamedDraws(view);
    device->scale(1.0f, 1.0f);
    device->tint(0.6f, 0.6f, 0.6f, 1.0f);
    device->blendMode(BlendMode::Opaque);
    device->flags(0);
    device->depthTest(false);
    device->drawStreamed(levelGeometry.edgeLines, 1);
    device->tint(1.0f, 1.0f, 1.0f, 1.0f);
    // Switched on after the edge lines and off only after the flush, so queued translucent actors
    // are outlined too.
    device->wireframe(true);
    drawActors(actors, view, viewActor, false);
    flushTranslucent(view);
    device->wireframe(false);
}

} // namespace hv
