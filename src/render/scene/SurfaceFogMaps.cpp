/*
 * Works out volumetric fog for the texels of a surface's lightmap and blends it over the surface.
 * drawFogRanges goes through a batch's visible ranges and asks surfaceFogMap about each surface.
 * That method does its work at most once per volumetric generation and surface, puts the texels
 * into the atlas overlay and notes whether there is fog. A second cache, compared by eye, light
 * hash and light count, carries the result into later generations in which none of these changed.
 */
#include "package/resources/RenderDevice.h"
#include "package/resources/UModel.h"
#include "render/meshes/MeshActors.h"
#include "render/scene/SceneRenderer.h"
#include "render/surfaces/SurfaceFog.h"
#include "render/lighting/SurfaceLightmap.h"
#include "render/lighting/VolumeLight.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr uint8_t blendPremultiplied = 5;
constexpr uint32_t flagsLightmapOnly = 64;
constexpr uint8_t depthLess = 0;
constexpr uint8_t depthEqual = 1;
// Takes a wide signed index so that negative values fail before the cast to unsigned.
bool inside(int64_t index, size_t count) {
    return index >= 0 && static_cast<uint64_t>(index) < count;
}

} // namespace

// Keeps bits 16 and up of the product: 0x400000 gives 64, while anything below 0x10000, negatives
// included, gives 0.
uint8_t fogChannelByte(int64_t product) {
    // Above 0x7FFFFF the byte would pass 127, the top of the lightmap texel range.
    if (product > 0x7FFFFF)
        return 127;
    return product <= 0 ? 0 : static_cast<uint8_t>(product >> 16);
}

void SceneRenderer::drawFogRanges(const LevelBatch& batch, const View& view, int32_t node) {
    const UModel* model = levelGeometry.model;
    if (!model || !view.volumetric || !batch.fog || volumetricLights.empty() || batch.lightmapPage < 0 ||
        batch.fogRanges.empty())
        return;
    const std::vector<uint32_t>& stamps = levelGeometry.nodeFrameStamps;
    bool drawn = false;
    for (const FogRange& range : batch.fogRanges) {
        // Skips other nodes when one is asked for, nodes not seen this frame, and surfaces outside
        // the model.
        if ((node >= 0 && range.node != node) || !inside(range.node, stamps.size()) ||
            stamps[static_cast<size_t>(range.node)] != visibilityFrame ||
            !inside(range.surf, model->surfs.size()))
            continue;
        const BspSurf& surf = model->surfs[static_cast<size_t>(range.surf)];
        if (!inside(surf.basePoint, model->points.size()) ||
            !inside(surf.normalVector, model->vectors.size()))
            continue;
        const Vector& base = model->points[static_cast<size_t>(surf.basePoint)];
        const Vector& normal = model->vectors[static_cast<size_t>(surf.normalVector)];
        // Each side of the surface has its own fog entry. An eye exactly in the plane counts as
        // behind it.
        const bool inFront = dot(view.location - base, normal) > 0.0f;
        // The side is tested first, so no fog map is built for a side without fog.
        if ((inFront ? range.frontFog : range.backFog) == 0 || !surfaceFogMap(range.surf, view))
            continue;
        // One setup serves the whole batch, as its ranges share a lightmap page.
        if (!drawn) {
            device->blendMode(blendPremultiplied);
            device->flags(flagsLightmapOnly);
            device->bindLightmap(lightmapAtlas.overlayTexture(batch.lightmapPage));
            // Only where the masked texture left its pixels.
            if (batch.polyFlags & SurfaceFlags::Masked)
                device->depthFunc(depthEqual);
            drawn = true;
        }
        device->drawStaticRange(levelGeometry.surfaceBuffer, range.firstVertex, range.vertexCount);
    }
    // A masked batch leaves the test at equal, which would reject later surfaces at other depths.
    if (drawn)
        device->depthFunc(depthLess);
}

// Tells whether the surface shows fog in this generation and builds its overlay if that is not
// known yet. A surface missing from one of the tables has no fog.
bool SceneRenderer::surfaceFogMap(int32_t s, const View& view) {
    LevelGeometry& g = levelGeometry;
    const UModel* model = g.model;
    if (!model || !inside(s, model->surfs.size()) || !inside(s, g.fogStamps.size()) ||
        !inside(s, g.fogFlags.size()) || !inside(s, g.fogCaches.size()))
        return false;
    const size_t surface = static_cast<size_t>(s);
    if (g.fogStamps[surface] == volumetricGeneration)
        return g.fogFlags[surface] != 0;
    // Stamped as free of fog before the work starts, so each early return below is remembered as a
    // no for this generation.
    g.fogStamps[surface] = volumetricGeneration;
    g.fogFlags[surface] = 0;

    // Only the lights counted at the surface's visible nodes can reach what is drawn of it.
    int32_t n = 0;
    // The highest count wins and is used as a length from the front of the light list: nodes with
    // 2 and 5 lights mean lights 0 to 4 are tried.
    if (surface < g.surfaceNodes.size())
        for (int32_t k : g.surfaceNodes[surface])
            if (inside(k, g.nodeFrameStamps.size()) &&
                g.nodeFrameStamps[static_cast<size_t>(k)] == visibilityFrame &&
                inside(k, g.nodeVolumetricCounts.size()))
                n = std::max(n, g.nodeVolumetricCounts[static_cast<size_t>(k)]);
    // Both tables are indexed by light below, so the shorter one sets the limit.
    n = static_cast<int32_t>(std::min<size_t>(
        static_cast<size_t>(n), std::min(volumetricLights.size(), volumetricColourKeys.size())));

    FogCache& cache = g.fogCaches[surface];
    const Vector& eye = view.location;
    // The comparison is exact, so the smallest eye movement rebuilds the map. On a hit the overlay
    // already in the atlas is used again.
    if (cache.valid && cache.lightSetHash == volumetricHash && cache.lightCount == n &&
        cache.eye[0] == eye.x && cache.eye[1] == eye.y && cache.eye[2] == eye.z) {
        g.fogFlags[surface] = cache.hasFog;
        return cache.hasFog != 0;
    }
    // The new key is stored with a no before the exits below, so surfaces without a lightmap or
    // with too many samples are not examined again until the key changes.
    cache.valid = 1;
    cache.hasFog = 0;
    cache.lightSetHash = volumetricHash;
    cache.eye[0] = eye.x;
    cache.eye[1] = eye.y;
    cache.eye[2] = eye.z;
    cache.lightCount = n;

    if (!surfaceHasLightmap(*model, s))
        return false;
    const LightMapIndex& map = model->lightMaps[static_cast<size_t>(model->surfs[surface].lightMap)];
    const int64_t columns = std::max(1, map.samplesU);
    const int64_t rows = std::max(1, map.samplesV);
    // The product is formed in 64 bits, so large sample counts cannot overflow before they meet
    // this limit.
    if (columns * rows > maxLightmapSamples)
        return false;
    const size_t texelCount = static_cast<size_t>(columns * rows);

    std::vector<Vector>& texels = g.fogTexels[s];
    // World positions depend on the model, not on the eye, so they are computed once and kept.
    // They are stored by row: with 8 columns, column 3 of row 2 is entry 19.
    if (texels.empty()) {
        texels.resize(texelCount);
        for (int64_t row = 0; row < rows; ++row)
            for (int64_t column = 0; column < columns; ++column)
                texels[static_cast<size_t>(row * columns + column)] = lightmapSamplePosition(
                    *model, s, static_cast<int32_t>(column), static_cast<int32_t>(row));
    }
    // A negative radius means the sphere has not been computed yet.
    if (cache.radius < 0.0f && !texels.empty()) {
        // The box's sphere, not pointBounds: centre in the middle, radius half the diagonal.
        const Box box = pointBox(texels);
        const Vector centre = (box.min + box.max) * 0.5f;
        cache.centre[0] = centre.x;
        cache.centre[1] = centre.y;
        cache.centre[2] = centre.z;
        cache.radius = std::sqrt(sizeSquared(box.max - box.min)) * 0.5f;
    }

    // The byte buffer is shared between surfaces and must start from zero.
    fogTexelBytes.assign(3 * texelCount, 0);
    const Vector toCentre = Vector{cache.centre[0], cache.centre[1], cache.centre[2]} - eye;
    for (int32_t i = 0; i < n && !texels.empty(); ++i) {
        const VolumeLight& light = volumetricLights[static_cast<size_t>(i)];
        // The point of the segment from the eye to the texels' centre that lies nearest the light.
        const float t = dot(light.offset, toCentre) / std::max(1e-6f, sizeSquared(toCentre));
        // With toCentre (100, 0, 0) and a light at (50, 30, 0), t is 0.5 and the nearest point
        // (50, 0, 0), so the light is 30 away. Outside 0 to 1, the nearer end of the segment is
        // used.
        const Vector nearest = t < 0.0f ? Vector{} : t > 1.0f ? toCentre : toCentre * t;
        // Subtracting the texels' radius allows for rays that pass beside the centre. At distance
        // 30 and radius 10, lights with a radius below 20 are skipped.
        if (std::sqrt(sizeSquared(light.offset - nearest)) - cache.radius > light.radius)
            continue;
        const std::array<int64_t, 3>& key = volumetricColourKeys[static_cast<size_t>(i)];
        for (size_t j = 0; j < texels.size(); ++j) {
            const float a = std::nearbyintf(volumeLightAlongRay(light, texels[j] - eye) * 255.0f);
            // Written as a negation so that NaN is skipped too.
            if (!(a > 0.0f))
                continue;
            uint8_t* bytes = fogTexelBytes.data() + 3 * j;
            // Each light is combined with what earlier lights left in the texel, so overlapping
            // fog builds up.
            for (size_t k = 0; k < 3; ++k)
                bytes[k] = static_cast<uint8_t>(
                    screenBlend127(bytes[k], fogChannelByte(static_cast<int64_t>(a) * key[k])));
        }
    }
    // Without a lit texel the overlay is not written and the flag stays 0, so an older overlay is
    // not drawn.
    if (std::none_of(fogTexelBytes.begin(), fogTexelBytes.end(), [](uint8_t b) { return b != 0; }))
        return false;
    lightmapAtlas.setSurfaceOverlay(model->surfs[surface], static_cast<int32_t>(columns),
                                    static_cast<int32_t>(rows), fogTexelBytes);
    g.fogFlags[surface] = 1;
    cache.hasFog = 1;
    return true;
}

} // namespace hv
