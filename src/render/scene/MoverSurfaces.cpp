/*
 * Draws movers whose brush has lightmaps. Each mover's cache record owns a copy of the model, a
 * small lightmap atlas built from that copy, and world-space batches whose vertices point into the
 * atlas. A call first decides what is stale, then refreshes ambients, atlas and batches in that
 * order, because each step reads the one before. Animated lightmaps and dynamic light masks are
 * updated separately, so they can change while the vertices stay cached.
 */
#include "geometry/BspModel.h"
#include "geometry/PolyFlags.h"
#include "package/resources/RenderDevice.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "package/resources/UTexture.h"
#include "render/movers/MoverPolygons.h"
#include "render/PointRegionLayout.h"
#include "render/SceneNames.h"
#include "render/scene/SceneRenderer.h"
#include "render/actors/SpriteActors.h"
#include "render/surfaces/SurfaceTextures.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// A mover's private atlas is small: its lightmaps are few.
constexpr int32_t moverAtlasPageSize = 256;
// Marks a mover batch key apart from every mesh key.
constexpr uint64_t moverKeyBit = uint64_t{1} << 63;

// A lightmap texel's step (4/255): an ambient channel quantised as a lightmap would hold it.
float quantisedAmbient(float channel) {
    // Rounds down to a whole step: 0.5 gives 32 steps, about 0.502. A channel of 1 gives 64 steps,
    // about 1.004, which is why the result is capped.
    return std::min(1.0f, std::floor(channel * 64.0f) * 0.015686275f);
}

} // namespace

void SceneRenderer::moverPolygonAmbients(const std::vector<Poly>& polys, const SurfaceTransform& transform) {
    // Each polygon takes the ambient of the zone just in front of its centre.
    moverAmbients.assign(polys.size(), RgbColour{});
    for (size_t i = 0; i < polys.size(); ++i) {
        const std::vector<Vector>& vertices = polys[i].vertices;
        // An empty polygon keeps the default colour, and the average below never divides by zero.
        if (vertices.empty())
            continue;
        Vector centre;
        for (const Vector& v : vertices)
            centre = centre + v;
        centre = centre * (1.0f / static_cast<float>(vertices.size()));
        // The centre is averaged in brush space and then transformed. Two units along the world
        // normal move the probe off the face, so the lookup does not fall on the boundary or
        // within the brush.
        const Vector probe = transform.point(centre) + moverNormal(transform, polys[i].normal) * 2.0f;
        moverAmbients[i] = zoneAmbientColour(actorOfZone(zoneAt(probe)));
    }
}

std::vector<UObject*> SceneRenderer::moverLeafLights(UObject* mover, const Vector& location) const {
    if (!levelGeometry.model)
        return {};
    int32_t leaf = scriptValueAt<int32_t>(*mover, offsets::Actor::Region + regionLeaf);
    // A negative leaf in the actor's region means none is recorded, so the leaf is looked up from
    // the location instead.
    if (leaf < 0)
        leaf = leafAt(location);
    return leafLightRun(*levelGeometry.model, leaf, scriptBoolAt(*mover, offsets::Actor::bSpecialLit));
}

void SceneRenderer::buildLightmappedMoverBatches(MoverRenderCache& record, const std::vector<Poly>& polys,
                                                 const SurfaceTransform& transform, UTexture* override) {
    // The record must already hold both a model copy and an atlas; drawMoverSurfaces creates them
    // before calling.
    const BspModel& copy = *record.modelCopy;
    const LightmapAtlas& atlas = *record.atlas;
    record.batches.clear();
    for (size_t i = 0; i < polys.size(); ++i) {
        const Poly& poly = polys[i];
        if (poly.vertices.size() < 3)
            continue;
        UTexture* texture = override ? override : textureOf(poly.texture);
        const uint32_t flags = poly.polyFlags | texturePolyFlags(texture);
        if (!isDrawnMoverPolygon(flags))
            continue;
        UTexture* frame = texture ? device->animationFrame(texture) : nullptr;
        const GLTextureEntry* entry = frame ? device->textureEntry(frame) : nullptr;
        // A scale that is zero or negative, or a missing texture, ends up as 1 in the mapping
        // below.
        const float drawScale = texture ? scriptValueAt<float>(*texture, offsets::Texture::DrawScale) : 0.0f;
        const TexturePlane plane = texturePlane(poly, texture ? static_cast<int32_t>(texture->width()) : 0,
                                                texture ? static_cast<int32_t>(texture->height()) : 0,
                                                drawScale > 0.0f ? drawScale : 1.0f);
        const Vector normal = moverNormal(transform, poly.normal);
        // Unlike the vertex-lit path, translucent polygons are still lit here. Unlit and modulated
        // ones stay white.
        const bool wantsLightmap = (flags & (PolyFlags::Unlit | PolyFlags::Modulated)) == 0;
        const RgbColour ambient = i < moverAmbients.size() ? moverAmbients[i] : RgbColour{};
        // A batch binds one lightmap page, so a single page stands for the whole polygon, taken
        // from its corners that have coordinates. It stays -1 when none has.
        int32_t page = -1;
        moverPolygon.clear();
        for (const Vector& v : poly.vertices) {
            WorldVertex w = moverVertex(transform.point(v), plane, v, {1.0f, 1.0f, 1.0f}, normal);
            int32_t vertexPage = -1;
            if (wantsLightmap) {
                // The polygon's index doubles as the surface index in the model copy, so both must
                // keep the same order. The corner goes in untransformed because the lightmaps lie
                // in brush space.
                if (atlas.lightmapCoordinates(copy, static_cast<int32_t>(i), v, w.lightmapUv[0],
                                              w.lightmapUv[1], vertexPage, -1)) {
                    page = vertexPage;
                } else {
                    // Corners without lightmap coordinates take the polygon's ambient as vertex
                    // colour instead.
                    w.color[0] = quantisedAmbient(ambient.r);
                    w.color[1] = quantisedAmbient(ambient.g);
                    w.color[2] = quantisedAmbient(ambient.b);
                }
            }
            moverPolygon.push_back(w);
        }
        const uint32_t lightmap = atlas.pageTexture(page);
        const uint32_t textureName = entry ? entry->name : device->defaultTexture();
        // Everything that is fixed per batch must be in the key: texture from bit 32, lightmap
        // from bit 8, then two-sided and special-lit. Lightmap 2 on a two-sided polygon adds 2 *
        // 256 + 4 = 516. Leaving out a part would merge polygons that need different culling or
        // light masks.
        const uint64_t key = uint64_t{textureName} << 32 | uint64_t{lightmap} << 8 |
                             ((flags & PolyFlags::TwoSided) ? 4u : 0u) |
                             ((flags & PolyFlags::SpecialLit) ? 8u : 0u) | actorBlendClass(flags) |
                             moverKeyBit;
        bool added = false;
        ActorBatch& batch = moverBatch(record.batches, key, added);
        if (added) {
            // drawMoverSurfaces later tests SpecialLit on these stored flags, so the kept bits
            // matter beyond blending.
            batch.polyFlags = flags & 0x100046u;
            batch.texture = textureName;
            batch.translucent = (flags & 0x44u) != 0;
            batch.lightState.lightmap = lightmap;
            batch.lightState.cull = (flags & PolyFlags::TwoSided) ? 0 : 1;
        }
        appendFan(moverPolygon, batch.vertices);
    }
    // Bounds are fitted once all vertices are in; the dynamic light mask is worked out from them
    // on each draw.
    for (ActorBatch& batch : record.batches)
        fitBatchBounds(batch);
}

void SceneRenderer::drawMoverSurfaces(UObject* mover, const UModel& model) {
    MoverRenderCache& record = moverCache[mover];
    // The atlas is built from the model copy, so a new source model discards both and invalidates
    // the batches.
    if (!record.modelCopy || record.sourceModel != &model) {
        record.modelCopy = makeMoverModelCopy(model);
        record.valid = false;
        record.atlas.reset();
    }
    const std::vector<Poly>& polys = model.polys->polys;
    const MoverPlacement placement = moverPlacement(*mover);
    const SurfaceTransform transform = moverTransform(placement);
    UTexture* override = playerSpriteOverride();
    bool rebuild = !(override == record.overrideTexture && record.valid && record.sourceModel == &model &&
                     samePlacement(record.placement, placement));
    const bool dynamic = mover->isA(nameMover) && scriptBoolAt(*mover, offsets::Mover::bDynamicLightMover);
    if (!record.atlas)
        record.atlas = std::make_shared<LightmapAtlas>(*device, moverAtlasPageSize);
    LightmapAtlas& atlas = *record.atlas;
    // moverAmbients is shared by all movers. Every path that builds the atlas or the batches below
    // meets this condition, so neither reads another mover's ambients.
    if (rebuild || !atlas.isBuilt())
        moverPolygonAmbients(polys, transform);

    // A static mover keeps its lightmaps wherever it goes (they are in brush space); a dynamic one is relit
    // by the lights of the leaf it has moved into. Animated lightmaps follow the frame tick.
    const int64_t tick = frameCounter;
    bool built = false;
    // A static mover builds its atlas once. A dynamic one also rebuilds when its record is stale,
    // for instance after moving.
    if (!atlas.isBuilt() || (rebuild && dynamic)) {
        const std::vector<UObject*> lightsHere =
            dynamic ? moverLeafLights(mover, placement.location) : std::vector<UObject*>{};
        // The null light list for a static mover is distinct from an empty one, which a dynamic
        // mover passes when its leaf has no lights.
        atlas.build(*record.modelCopy, moverAmbients, transform, dynamic ? &lightsHere : nullptr, nullptr,
                    static_cast<float>(time));
        built = true;
        if (tick != record.lightmapTick)
            rebuild = true;
    }
    // The stored tick limits the animated update to once per frame for each mover, even if several
    // views draw it.
    if (tick != record.lightmapTick) {
        record.lightmapTick = tick;
        atlas.updateAnimated(
            *record.modelCopy, static_cast<uint64_t>(tick), [](int32_t, uint64_t) { return true; },
            static_cast<float>(time));
    }

    // A freshly built atlas forces new batches even if nothing moved, because their vertices carry
    // its coordinates and page textures.
    if (rebuild || built) {
        record.overrideTexture = override;
        record.valid = true;
        record.sourceModel = &model;
        record.placement = placement;
        buildLightmappedMoverBatches(record, polys, transform, override);
    }
    // The frame's dynamic lights change every frame; only lightmapped batches take them.
    for (ActorBatch& batch : record.batches) {
        const float lo[3] = {batch.bounds.min.x, batch.bounds.min.y, batch.bounds.min.z};
        const float hi[3] = {batch.bounds.max.x, batch.bounds.max.y, batch.bounds.max.z};
        // Runs on cached batches too, outside the rebuild. The last argument tells special-lit
        // batches from the others.
        batch.lightState.lightMask =
            batch.lightState.lightmap != 0
                ? dynamicLightMask(lo, hi, (batch.polyFlags & PolyFlags::SpecialLit) ? 1 : 0)
                : 0;
    }
    submitBatches(record.batches, actorBatches);
}

} // namespace hv
