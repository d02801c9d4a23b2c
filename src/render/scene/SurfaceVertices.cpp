/*
 * Turns BSP node polygons into triangles grouped by batch. emitNodePolygon gathers what the
 * polygon needs from node, surface, texture and zones into a SurfaceContext, then calls
 * appendSurfaceVertices once, or twice if the two sides need different light. That method computes
 * the vertices and files them in LevelBuild under a BatchKey, with further copies for mirrors and
 * detail textures.
 */
#include "core/VectorMath.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "render/surfaces/LevelBuild.h"
#include "render/scene/SceneRenderer.h"
#include "render/surfaces/SurfaceTextures.h"
#include "render/surfaces/TriangleFan.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hv {

namespace {

// 4/255: a 6-bit ambient level in the vertex colour.
constexpr float ambientStep = 0.015686275f;

template <class T> bool inTable(const std::vector<T>& table, int64_t index) {
    return index >= 0 && static_cast<uint64_t>(index) < table.size();
}

} // namespace

// Orders the keys of the batch map; polygons share a batch only when all four parts are equal.
// Pointers are compared as integers because comparing unrelated pointers directly has no specified
// order.
bool operator<(const BatchKey& a, const BatchKey& b) {
    const auto ta = reinterpret_cast<uintptr_t>(a.texture), tb = reinterpret_cast<uintptr_t>(b.texture);
    if (ta != tb)
        return ta < tb;
    if (a.polyFlags != b.polyFlags)
        return a.polyFlags < b.polyFlags;
    if (a.lightmapPage != b.lightmapPage)
        return a.lightmapPage < b.lightmapPage;
    return a.zone < b.zone;
}

// Collects the corners of a node's polygon, replacing what was in points. On false, points holds
// only the corners before the bad index and should not be used. The node index itself is not
// checked.
bool nodePolygonPoints(const BspModel& model, int32_t node, std::vector<Vector>& points) {
    points.clear();
    const BspNode& n = model.nodes[static_cast<size_t>(node)];
    for (int64_t i = 0; i < n.vertexCount; ++i) {
        // Added in 64 bits, so a large first index cannot overflow.
        const int64_t vert = static_cast<int64_t>(n.firstVert) + i;
        if (!inTable(model.verts, vert))
            return false;
        const int32_t point = model.verts[static_cast<size_t>(vert)].pointIndex;
        if (!inTable(model.points, point))
            return false;
        points.push_back(model.points[static_cast<size_t>(point)]);
    }
    return true;
}

// Checks the four indices before writing, so on false the context is unchanged. Only the normal is
// made unit length; the texture axes keep theirs, because it sets how densely the texture repeats.
bool surfacePlaneAndAxes(const BspModel& model, int32_t surf, SurfaceContext& context) {
    const BspSurf& s = model.surfs[static_cast<size_t>(surf)];
    if (!inTable(model.points, s.basePoint) || !inTable(model.vectors, s.normalVector) ||
        !inTable(model.vectors, s.textureUVector) || !inTable(model.vectors, s.textureVVector))
        return false;
    context.normal = unitVector(model.vectors[static_cast<size_t>(s.normalVector)]);
    context.base = model.points[static_cast<size_t>(s.basePoint)];
    context.axisU = model.vectors[static_cast<size_t>(s.textureUVector)];
    context.axisV = model.vectors[static_cast<size_t>(s.textureVVector)];
    return true;
}

float unlightmappedColour(float c) {
    // Rounds down to one of 64 levels: 0.5 becomes 32 steps, or 128/255. A full 1.0 gives 256/255,
    // which is why the result is capped.
    return std::min(1.0f, std::floor(c * 64.0f) * ambientStep);
}

// Falls back to the level's default texture; the result can still be null.
UTexture* SceneRenderer::surfaceTexture(const BspSurf& surface) const {
    UTexture* texture = textureOf(surface.texture);
    if (!texture && levelGeometry.levelInfo)
        texture =
            textureOf(scriptValueAt<UObject*>(*levelGeometry.levelInfo, offsets::LevelInfo::DefaultTexture));
    return texture;
}

void SceneRenderer::emitNodePolygon(LevelBuild& build, int32_t node, std::vector<Vector>& points) {
    const UModel& model = *levelGeometry.model;
    const BspNode& n = model.nodes[static_cast<size_t>(node)];
    const BspSurf& surface = model.surfs[static_cast<size_t>(n.surf)];
    SurfaceContext context;
    // A surface whose frame indices are out of range draws nothing; its edges are still listed.
    if (!surfacePlaneAndAxes(model, n.surf, context))
        return;
    context.node = node;
    context.surf = n.surf;
    context.surfaceFlags = surface.polyFlags;
    context.zone = n.zone;
    context.panU = static_cast<float>(surface.panU);
    context.panV = static_cast<float>(surface.panV);
    context.texture = surfaceTexture(surface);
    const TextureExtent extent = surfaceTextureExtent(context.texture);
    context.width = extent.width;
    context.height = extent.height;
    context.scale = extent.scale;
    // The same size divides the texture coordinates in appendSurfaceVertices, so the two must stay
    // in step.
    build.textureSizes[context.texture] = {extent.width * extent.scale, extent.height * extent.scale};
    context.textureFlags = texturePolyFlags(context.texture);
    context.unlit = ((context.surfaceFlags | context.textureFlags) &
                     (SurfaceFlags::Unlit | SurfaceFlags::Modulated)) != 0;
    // The points are moved in and handed back at the end, which lets the caller reuse the storage
    // without a copy.
    context.points = std::move(points);

    const RgbColour front = zoneAmbient(n.zone[1]), back = zoneAmbient(n.zone[0]);
    // Each side of a two-sided or portal surface between differently lit zones gets its own copy.
    if ((context.surfaceFlags & (SurfaceFlags::TwoSided | SurfaceFlags::Portal)) != 0 && !context.unlit &&
        !(front == back)) {
        // TwoSided is removed from both copies so that each is culled from behind. Otherwise both
        // would show from either side, one over the other.
        appendSurfaceVertices(build, context, n.zone[1], front, ~SurfaceFlags::TwoSided, false);
        appendSurfaceVertices(build, context, n.zone[0], back, ~SurfaceFlags::TwoSided, true);
    } else {
        appendSurfaceVertices(build, context, n.zone[1], front, ~uint32_t{0}, false);
    }
    points = std::move(context.points);
}

// Adds one side of the polygon, which needs at least three points. flagMask removes flags from the
// batch key only; the mirror and portal tests still read the surface's own flags.
void SceneRenderer::appendSurfaceVertices(LevelBuild& build, const SurfaceContext& context, uint8_t zone,
                                          const RgbColour& ambient, uint32_t flagMask, bool backSide) {
    const UModel& model = *levelGeometry.model;
    const float uSize = context.width * context.scale, vSize = context.height * context.scale;
    int32_t page = -1;
    std::vector<WorldVertex> polygon(context.points.size());
    for (size_t i = 0; i < context.points.size(); ++i) {
        const Vector& p = context.points[i];
        const Vector d = p - context.base;
        WorldVertex& v = polygon[i];
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        // The position along the axis plus the pan, in texture sizes: 96 plus a pan of 32 over a
        // size of 128 gives 1.0.
        v.uv[0] = (dot(d, context.axisU) + context.panU) / uSize;
        v.uv[1] = (dot(d, context.axisV) + context.panV) / vSize;
        v.color[0] = v.color[1] = v.color[2] = v.color[3] = 1.0f;
        v.normal[0] = context.normal.x;
        v.normal[1] = context.normal.y;
        v.normal[2] = context.normal.z;
        // Unlit vertices stay white, and page stays -1, so the batch gets no lightmap.
        if (context.unlit)
            continue;
        float s = 0.0f, t = 0.0f;
        int32_t answerPage = -1;
        if (lightmapAtlas.lightmapCoordinates(model, context.surf, p, s, t, answerPage, zone)) {
            v.lightmapUv[0] = s;
            v.lightmapUv[1] = t;
            page = answerPage;
        } else {
            // Without lightmap coordinates the zone's ambient light goes into the vertex colour.
            v.color[0] = unlightmappedColour(ambient.r);
            v.color[1] = unlightmappedColour(ambient.g);
            v.color[2] = unlightmappedColour(ambient.b);
        }
    }
    // Reversed order turns the winding round, so this copy faces the other way.
    if (backSide)
        std::reverse(polygon.begin(), polygon.end());

    const BatchKey key{context.texture, flagMask & (context.surfaceFlags | context.textureFlags), page, zone};
    // Mirror triangles are kept apart by surface and zone, and the back copy adds none.
    if ((context.surfaceFlags & SurfaceFlags::Mirrored) != 0 && !backSide) {
        appendFan(polygon, build.mirrorTriangles[{context.surf, zone}]);
        build.mirrorNodes.push_back({context.node, context.surf, zone});
    }
    KeyedPolygons& keyed = build.batches[key];
    // Read before the fan is appended, so it is the index of this polygon's first vertex. A fan of
    // 5 points makes 3 triangles, hence 9 vertices.
    const auto first = static_cast<int32_t>(keyed.vertices.size());
    const auto count = static_cast<int32_t>(3 * (polygon.size() - 2));
    keyed.records.push_back({first, count, context.surf, context.zone[0], context.zone[1], context.node});
    keyed.ranges.push_back({first, count, context.node});
    appendFan(polygon, keyed.vertices);

    // Portals never get a detail copy.
    if (!context.texture || !context.texture->propertyBlock ||
        (context.surfaceFlags & SurfaceFlags::Portal) != 0)
        return;
    const UTexture* detail =
        textureOf(scriptValueAt<UObject*>(*context.texture, offsets::Texture::DetailTexture));
    if (!detail)
        return;
    const TextureExtent extent = detailTextureExtent(detail);
    const float du = extent.width * extent.scale, dv = extent.height * extent.scale;
    // The same corners are used again with coordinates for the detail texture. The surface's pan
    // is left out, and drawDetailRanges sets the device pan to zero as well.
    for (WorldVertex& v : polygon) {
        const Vector d = Vector{v.position[0], v.position[1], v.position[2]} - context.base;
        v.uv[0] = dot(d, context.axisU) / du;
        v.uv[1] = dot(d, context.axisV) / dv;
    }
    appendFan(polygon, keyed.detailVertices);
    // Only the count is stored; entries follow the order of detailVertices, so earlier counts add
    // up to the start.
    keyed.detailPolygons.push_back({count, context.surf, context.node});
}

} // namespace hv
