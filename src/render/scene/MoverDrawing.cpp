/*
 * Draws movers, the brush-shaped actors, and holds the path for brushes without lightmaps; the
 * others go to drawMoverSurfaces. The vertex-lit path transforms the brush polygons into world
 * space, lights each corner and sorts the result into batches by texture and blend class. Those
 * batches stay in a record per mover and are submitted again while placement, textures, flags,
 * ambient and lights all match. The current light lists and the per-polygon scratch arrays are
 * renderer state shared between movers, so they are refilled on each call before use.
 */
#include "geometry/PolyFlags.h"
#include "package/resources/RenderDevice.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "package/resources/UTexture.h"
#include "render/movers/MoverPolygons.h"
#include "render/scene/SceneRenderer.h"
#include "render/actors/SpriteActors.h"
#include "render/surfaces/SurfaceTextures.h"
#include "render/textures/TextureProperties.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Lights whose effect changes a lit vertex from call to call.
bool hasFlickeringLight(const std::vector<LightRecord>& records) {
    return std::any_of(records.begin(), records.end(),
                       [](const LightRecord& r) { return r.effect == 5 || r.effect == 6; });
}

// The sphere around every polygon vertex in the world: the centre of their box, the largest distance from
// it plus 1.
void moverBounds(const std::vector<Poly>& polys, const SurfaceTransform& transform, Vector& centre,
                 float& radius) {
    // The first vertex sets both corners of the box, so the result does not depend on where the
    // box starts out.
    Box box;
    for (const Poly& poly : polys)
        for (const Vector& v : poly.vertices) {
            const Vector p = transform.point(v);
            box.min = box.isValid ? Vector{std::min(box.min.x, p.x), std::min(box.min.y, p.y),
                                           std::min(box.min.z, p.z)}
                                  : p;
            box.max = box.isValid ? Vector{std::max(box.max.x, p.x), std::max(box.max.y, p.y),
                                           std::max(box.max.z, p.z)}
                                  : p;
            box.isValid = 1;
        }
    centre = (box.min + box.max) * 0.5f;
    float largest = 0.0f;
    for (const Poly& poly : polys)
        for (const Vector& v : poly.vertices)
            largest = std::max(largest, std::sqrt(sizeSquared(transform.point(v) - centre)));
    // The extra unit keeps the farthest vertex strictly inside the sphere. Without vertices the
    // radius is 0.
    radius = box.isValid ? largest + 1.0f : 0.0f;
}

} // namespace

void SceneRenderer::drawMover(UObject* mover, View&) {
    if (!mover)
        return;
    UObject* brush = scriptValueAt<UObject*>(*mover, offsets::Actor::Brush);
    if (!brush)
        return;
    // Both preload calls come before the data they cover is read: the brush ahead of its polys and
    // lightMaps, the polys ahead of the drawing code that walks them.
    preloadForDrawing(brush);
    const auto* model = dynamic_cast<const UModel*>(brush);
    if (!model || !model->polys)
        return;
    preloadForDrawing(model->polys);
    if (!model->lightMaps.empty())
        drawMoverSurfaces(mover, *model);
    else
        drawVertexLitMover(mover, *model);
}

void SceneRenderer::drawVertexLitMover(UObject* mover, const UModel& model) {
    MoverRenderCache& record = moverCache[mover];
    const std::vector<Poly>& polys = model.polys->polys;
    const MoverPlacement placement = moverPlacement(*mover);
    const SurfaceTransform transform = moverTransform(placement);
    // The model's address is part of the test, so a mover given another brush does not reuse the
    // old batches.
    const bool unchanged =
        record.valid && record.sourceModel == &model && samePlacement(record.placement, placement);
    Vector centre = record.boundsCentre;
    float radius = record.boundsRadius;
    // Bounds depend only on polygons and placement, so the stored sphere serves while neither has
    // changed.
    if (!unchanged)
        moverBounds(polys, transform, centre, radius);
    // Has to come before the flicker test, the light set comparison and vertexLight, which all
    // read the current light lists.
    gatherLightsNear(centre, radius);
    const RgbColour ambient = zoneAmbientColour(zoneActorOf(mover));

    UTexture* override = playerSpriteOverride();
    // All three arrays are indexed like polys. Polygons skipped in the loop keep these blank
    // values, so leftovers from another mover cannot disturb the comparison with the record.
    moverFrames.assign(polys.size(), nullptr);
    moverTextureKeys.assign(polys.size(), MoverTextureKey{});
    moverPolyFlags.assign(polys.size(), 0);
    for (size_t i = 0; i < polys.size(); ++i) {
        if (polys[i].vertices.size() < 3)
            continue;
        UTexture* texture = override ? override : textureOf(polys[i].texture);
        UTexture* frame = texture ? device->animationFrame(texture) : nullptr;
        moverFrames[i] = frame;
        // Flags come from the current animation frame, not the base texture, so a frame with other
        // flags also forces a rebuild.
        moverPolyFlags[i] = polys[i].polyFlags | texturePolyFlags(frame);
        if (isDrawnMoverPolygon(moverPolyFlags[i]) && frame)
            if (const GLTextureEntry* entry = device->textureEntry(frame))
                moverTextureKeys[i] = {true, *entry};
    }

    const bool flickering = hasFlickeringLight(currentLightRecords);
    if (unchanged && !flickering && moverTextureKeys == record.textures &&
        moverPolyFlags == record.polyFlags && ambient == record.ambient && sameLightSet(record.lightSet)) {
        submitBatches(record.batches, actorBatches);
        return;
    }

    // With a flickering light the record is left invalid, so the next call lights the vertices
    // again even if nothing has moved.
    record.valid = !flickering;
    record.sourceModel = &model;
    record.placement = placement;
    record.boundsCentre = centre;
    record.boundsRadius = radius;
    record.textures = moverTextureKeys;
    record.polyFlags = moverPolyFlags;
    record.ambient = ambient;
    storeLightSet(record.lightSet);
    record.batches.clear();

    for (size_t i = 0; i < polys.size(); ++i) {
        const Poly& poly = polys[i];
        const uint32_t flags = moverPolyFlags[i];
        if (poly.vertices.size() < 3 || !isDrawnMoverPolygon(flags))
            continue;
        const MoverTextureKey& key = moverTextureKeys[i];
        const UTexture* frame = moverFrames[i];
        // The floor of 0.01 keeps a zero or negative draw scale from reaching the texture mapping;
        // a missing frame or property block means a scale of 1.
        const float texScale =
            frame && frame->propertyBlock
                ? std::max(0.01f, scriptValueAt<float>(*frame, offsets::Texture::DrawScale))
                : 1.0f;
        const TexturePlane plane = texturePlane(poly, key.present ? key.entry.width : 0,
                                                key.present ? key.entry.height : 0, texScale);
        const Vector normal = moverNormal(transform, poly.normal);
        // Polygons with any of these three flags take plain white instead of vertex light.
        const bool lit = (flags & (PolyFlags::Unlit | PolyFlags::Translucent | PolyFlags::Modulated)) == 0;
        moverPolygon.clear();
        for (const Vector& v : poly.vertices) {
            const Vector position = transform.point(v);
            // The mover itself is excluded as a light source, and the null eye leaves out the
            // specular term.
            const RgbColour colour = lit ? vertexLight(mover, position, normal, ambient, nullptr, 1.0f)
                                         : RgbColour{1.0f, 1.0f, 1.0f};
            moverPolygon.push_back(moverVertex(position, plane, v, colour, {0.0f, 0.0f, 1.0f}));
        }
        const uint32_t texture = key.present ? key.entry.name : device->defaultTexture();
        bool added = false;
        // The key holds the texture name above the low eight bits and the blend class in them:
        // texture 5 with class 2 gives 5 * 256 + 2 = 1282. Polygons with equal keys share a batch.
        ActorBatch& batch =
            moverBatch(record.batches, uint64_t{texture} << 8 | actorBlendClass(flags), added);
        // Only the polygon that opens a batch sets its state; later ones add nothing but vertices.
        if (added) {
            batch.polyFlags = flags & 0x46u;
            batch.texture = texture;
            batch.translucent = (flags & 0x44u) != 0;
        }
        appendFan(moverPolygon, batch.vertices);
    }
    submitBatches(record.batches, actorBatches);
}

} // namespace hv
