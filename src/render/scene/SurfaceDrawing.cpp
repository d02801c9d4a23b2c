/*
 * Draws the level's static surfaces in an opaque or a translucent pass. The opaque pass collects
 * the visible batches, refreshes animated lightmaps and draws batch by batch with merged ranges.
 * The translucent pass collects nothing itself: it takes the visible ranges as they stand and
 * draws them one by one in node order. Both end in drawBatchRanges, which chooses texture,
 * lightmap and lights, draws, and then lays fog and detail on top. The device keeps its state
 * between calls, so what one draw changes has to be set again or put back.
 */
#include "geometry/PolyFlags.h"
#include "package/resources/RenderDevice.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "render/SceneNames.h"
#include "render/scene/SceneRenderer.h"
#include "render/actors/SpriteActors.h"
#include "render/surfaces/SurfaceRanges.h"
#include "render/surfaces/SurfaceTextures.h"
#include "render/textures/TextureProperties.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <algorithm>

namespace hv {

namespace {

// The special-lit poly flag as a bit number: the batch's dynamic-light key.
constexpr uint32_t specialLitBit = 20;
// Ties the shift in drawBatchRanges to the flag itself: moving the flag breaks the build, not the
// light selection.
static_assert(PolyFlags::SpecialLit == 1u << specialLitBit);
// Views nested deeper than this draw mirrors like any surface; shallower ones leave them to a mirror view.
constexpr int32_t maxMirrorDepth = 2;

// The zone is taken modulo 64 to keep the shift within the mask's width, so zone 65 tests bit 1.
bool inZones(const LevelBatch& b, const SceneRenderer::View& view) {
    return (view.zoneMask & (uint64_t{1} << (b.zone % 64))) != 0;
}

} // namespace

void SceneRenderer::drawLevelGeometry(const View& view, bool translucent) {
    LevelGeometry& g = levelGeometry;
    if (g.surfaceBuffer == 0)
        return;
    device->useWorldProgram();
    device->viewProjection(view.viewProjection);
    device->tint(1.0f, 1.0f, 1.0f, 1.0f);
    device->depthTest(true);
    device->depthFunc(0);
    // A mirrored view reverses the winding of the triangles, so the front face is swapped to keep
    // culling right.
    device->frontFace(!view.mirrored);
    device->bindStaticBuffer(g.surfaceBuffer);
    uint32_t lastMask = ~uint32_t{0};

    if (!translucent) {
        collectVisibleBatches(view);
        if (g.model) {
            const uint64_t viewZones = view.zoneMask;
            const std::vector<uint32_t>& stamps = g.surfaceFrameStamps;
            const uint32_t frame = visibilityFrame;
            // Runs before the surfaces are drawn, so they show this frame's light. The callback
            // limits the work to surfaces in the view's zones that carry the current visibility
            // stamp.
            lightmapAtlas.updateAnimated(
                *g.model, static_cast<uint64_t>(frameCounter),
                [&stamps, viewZones, frame](int32_t surface, uint64_t zoneMask) {
                    return (viewZones & zoneMask) != 0 && surface >= 0 &&
                           static_cast<size_t>(surface) < stamps.size() &&
                           stamps[static_cast<size_t>(surface)] == frame;
                },
                static_cast<float>(time));
        }
        // The merged vectors are shared and refilled for each batch, so a batch must be drawn
        // before the next one is merged. Merged ranges no longer belong to one node, hence the -1,
        // which lets fog and detail look at the ranges of all nodes.
        auto drawMerged = [&](int32_t b) {
            mergeBatchRanges(b);
            drawBatchRanges(g.batches[static_cast<size_t>(b)], view, mergedFirsts.data(), mergedCounts.data(),
                            static_cast<int>(mergedFirsts.size()), -1, lastMask);
        };
        // Depths 0 to 2 take the other branch. From depth 3 on, mirrored batches pass this flag
        // test and are drawn with their own texture.
        if (view.depth > maxMirrorDepth) {
            for (int32_t b : activeBatches) {
                const LevelBatch& batch = g.batches[static_cast<size_t>(b)];
                if ((batch.polyFlags & (PolyFlags::Translucent | PolyFlags::Modulated)) == 0 &&
                    inZones(batch, view))
                    drawMerged(b);
            }
        } else {
            // Mirrors are drawn first with colour writes off: they leave depth for the batches
            // that follow to be tested against, but no picture of their own.
            if (!g.mirrors.empty()) {
                device->blendMode(BlendMode::Opaque);
                device->flags(0);
                device->colourWrite(false);
                for (int32_t b : activeBatches) {
                    const LevelBatch& batch = g.batches[static_cast<size_t>(b)];
                    if ((batch.polyFlags & PolyFlags::Mirrored) == 0 || !inZones(batch, view))
                        continue;
                    device->culling((batch.polyFlags & PolyFlags::TwoSided) == 0);
                    mergeBatchRanges(b);
                    device->drawStaticRanges(g.surfaceBuffer, mergedFirsts.data(), mergedCounts.data(),
                                             static_cast<int>(mergedFirsts.size()));
                }
                device->colourWrite(true);
            }
            for (int32_t b : activeBatches) {
                const LevelBatch& batch = g.batches[static_cast<size_t>(b)];
                if ((batch.polyFlags &
                     (PolyFlags::Translucent | PolyFlags::Modulated | PolyFlags::Mirrored)) == 0 &&
                    inZones(batch, view))
                    drawMerged(b);
            }
        }
    } else {
        sortedSurfaceDraws.clear();
        for (size_t b = 0; b < g.batches.size() && b < g.batchVisibleRanges.size(); ++b) {
            const LevelBatch& batch = g.batches[b];
            std::vector<PolygonRange>& ranges = g.batchVisibleRanges[b];
            // With sky surfaces in the level, drawBatchRanges would give a fake backdrop depth
            // only, so there is nothing to blend here.
            if (ranges.empty() || (batch.polyFlags & (PolyFlags::Translucent | PolyFlags::Modulated)) == 0 ||
                !inZones(batch, view) ||
                ((batch.polyFlags & PolyFlags::FakeBackdrop) != 0 && g.hasSkySurfaces))
                continue;
            std::sort(ranges.begin(), ranges.end(), rangeBefore);
            for (const PolygonRange& r : ranges) {
                // A range whose node has no sort key still gets drawn, in the place outsideSortKey
                // gives it.
                const int32_t key = r.node >= 0 && static_cast<size_t>(r.node) < nodeSortKeys.size()
                                        ? nodeSortKeys[static_cast<size_t>(r.node)]
                                        : outsideSortKey;
                sortedSurfaceDraws.push_back({key, &batch, r.firstVertex, r.vertexCount, r.node});
            }
        }
        // Stable, so polygons with equal keys keep the batch and range order from above and do not
        // swap places between frames.
        std::stable_sort(
            sortedSurfaceDraws.begin(), sortedSurfaceDraws.end(),
            [](const SortedSurfaceDraw& a, const SortedSurfaceDraw& b) { return a.key < b.key; });
        // Each polygon is a draw of its own, so that blending follows the sort. Passing its node
        // lays its fog and detail down before the next polygon covers it.
        for (SortedSurfaceDraw& d : sortedSurfaceDraws)
            drawBatchRanges(*d.batch, view, &d.firstVertex, &d.vertexCount, 1, d.node, lastMask);
    }
    device->pan(0.0f, 0.0f);
    device->scale(1.0f, 1.0f);
    device->blendMode(BlendMode::Opaque);
}

// Draws n ranges of one batch with the state they need. node limits fog and detail to one node, or
// is -1 for no limit. lastMask belongs to the caller and names the light set last sent to the
// device. A texture without a device entry is replaced by the default texture.
void SceneRenderer::drawBatchRanges(const LevelBatch& batch, const View& view, const int* firsts,
                                    const int* counts, int n, int32_t node, uint32_t& lastMask) {
    const LevelGeometry& g = levelGeometry;
    const bool depthOnly = (batch.polyFlags & PolyFlags::FakeBackdrop) != 0 && g.hasSkySurfaces;
    UTexture* override = playerSpriteOverride();
    UTexture* texture = override ? override : textureOf(batch.texture);
    UTexture* frame = texture ? device->animationFrame(texture) : nullptr;
    const GLTextureEntry* entry = frame ? device->textureEntry(frame) : nullptr;

    StaticBufferHandle buffer = g.surfaceBuffer;
    uint32_t bound = 0;
    uint32_t shader = 0;
    uint32_t stateFlags = 0;
    // The colour-coded buffer is drawn with the same firsts and counts, so it must be laid out
    // like the surface buffer. Only TwoSided is kept from the flags, which makes the surfaces
    // opaque here whatever their material.
    if (renderMode == RenderMode::ZonePortal || renderMode == RenderMode::BspCuts) {
        buffer = colourCodedBuffer();
        bound = device->defaultTexture();
        device->setOcclusionClass(OcclusionClass::None);
        stateFlags = batch.polyFlags & PolyFlags::TwoSided;
    } else {
        bound = entry && renderMode != RenderMode::LightingOnly ? entry->name : device->defaultTexture();
        uint8_t occlusion = OcclusionClass::None;
        if ((batch.polyFlags & (PolyFlags::Unlit | PolyFlags::Modulated)) == 0) {
            occlusion = OcclusionClass::Partial;
            // The shift turns the special-lit flag into 0 or 1, and only lights with the same key
            // are considered.
            const uint32_t mask =
                dynamicLightMask(batch.boundsMin, batch.boundsMax,
                                 static_cast<uint8_t>((batch.polyFlags >> specialLitBit) & 1));
            if (mask != 0) {
                // Neighbouring batches often share their lights, so the set is sent only when the
                // mask differs. A mask of binary 101 selects lights 0 and 2.
                if (mask != lastMask) {
                    selectedDeviceLights.clear();
                    for (size_t i = 0; i < deviceLights.size(); ++i)
                        if ((mask >> (i % 32)) & 1u)
                            selectedDeviceLights.push_back(deviceLights[i]);
                    device->dynamicLights(selectedDeviceLights);
                    lastMask = mask;
                }
                shader = ShaderFlags::DynamicLights;
            }
        }
        // A negative page means the batch has no lightmap.
        if (batch.lightmapPage >= 0) {
            device->bindLightmap(lightmapAtlas.pageTexture(batch.lightmapPage));
            shader |= ShaderFlags::Lightmapped;
        }
        device->setOcclusionClass(occlusion);
        stateFlags = batch.polyFlags;
    }
    applySurfaceState(stateFlags, shader);

    const float t = static_cast<float>(time);
    float panU = 0.0f, panV = 0.0f;
    // The pan speed comes from the batch's zone actor or, where the zone has none, from the level
    // info. An object that is not a zone info leaves the pan at zero.
    if ((batch.polyFlags & (PolyFlags::UPan | PolyFlags::VPan)) != 0) {
        UObject* zone = g.levelInfo;
        if (g.model && batch.zone < g.model->zones.size() && g.model->zones[batch.zone].zoneActor) {
            zone = g.model->zones[batch.zone].zoneActor;
            preloadForDrawing(zone);
        }
        if (zone && zone->propertyBlock && zone->isA(nameZoneInfo)) {
            if ((batch.polyFlags & PolyFlags::UPan) != 0)
                panU = panOffset(t, scriptValueAt<float>(*zone, offsets::ZoneInfo::TexUPanSpeed));
            if ((batch.polyFlags & PolyFlags::VPan) != 0)
                panV = panOffset(t, scriptValueAt<float>(*zone, offsets::ZoneInfo::TexVPanSpeed));
        }
    }
    // The wave is added to the pan, so a surface can drift and sway at once.
    if ((batch.polyFlags & PolyFlags::SmallWavy) != 0) {
        panU += wavyPanU(t);
        panV += wavyPanV(t);
    }

    // The vertex coordinates were divided by this size when they were built. An override of
    // another size has to be rescaled: a batch size of 256 and an override 128 wide at draw scale
    // 1 give a factor of 2. Pan is in the same units as the size, so 32 over 256 moves the texture
    // by 0.125.
    const float su = batch.textureSize[0], sv = batch.textureSize[1];
    // An entry without a size (a failed upload) would scale by infinity; it is drawn at the built scale.
    if (override && entry && entry->width > 0 && entry->height > 0) {
        const float drawScale =
            frame->propertyBlock ? scriptValueAt<float>(*frame, offsets::Texture::DrawScale) : 0.0f;
        const float d = drawScale > 0.0f ? drawScale : 1.0f;
        const float w = static_cast<float>(entry->width) * d, h = static_cast<float>(entry->height) * d;
        device->scale(su / w, sv / h);
        device->pan(panU / w, panV / h);
    } else {
        device->scale(1.0f, 1.0f);
        device->pan(panU / su, panV / sv);
    }
    device->bindTexture(bound);

    // The backdrop fills depth but leaves colour alone. Colour writes must be back on before
    // returning, or later draws would not show.
    if (depthOnly) {
        device->blendMode(BlendMode::Opaque);
        device->flags(0);
        device->colourWrite(false);
        device->drawStaticRanges(buffer, firsts, counts, n);
        device->colourWrite(true);
        return;
    }
    // Drawn twice: first the texture alone, blended as translucent, then lightmap and dynamic
    // lights modulated over it. The second pass has no texture because applySurfaceState adds the
    // Textured flag to its own copy of shader. The tint must go back to white, or later draws
    // would come out at half strength.
    if ((batch.polyFlags & PolyFlags::Translucent) != 0 && (shader & ShaderFlags::Lightmapped) != 0 &&
        renderMode != RenderMode::Unlit) {
        applySurfaceState(batch.polyFlags, 0);
        device->drawStaticRanges(buffer, firsts, counts, n);
        device->blendMode(BlendMode::Modulated);
        device->flags(shader);
        device->tint(0.5f, 0.5f, 0.5f, 1.0f);
        device->drawStaticRanges(buffer, firsts, counts, n);
        device->tint(1.0f, 1.0f, 1.0f, 1.0f);
    } else {
        device->drawStaticRanges(buffer, firsts, counts, n);
    }
    // Detail coordinates are built for the detail texture's own size, so an override's scale must
    // not reach them.
    device->scale(1.0f, 1.0f);
    if (renderMode == RenderMode::Textured) {
        drawFogRanges(batch, view, node);
        drawDetailRanges(batch, view, node);
    }
}

} // namespace hv
