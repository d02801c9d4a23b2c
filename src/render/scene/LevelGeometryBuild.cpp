/*
 * Turns a level's BSP model into the buffers, batches and lookup tables the renderer draws from.
 * buildLevelGeometry drops the old level, works out zone ambients and lightmaps, collects node
 * polygons into a LevelBuild and has assembleBatches join them into one vertex array with batches
 * pointing into it. Edge lines, portal triangles and a node-to-range index follow, and then the
 * per-frame stamp tables are sized. The steps share levelGeometry and depend on their order,
 * because later ones index what earlier ones filled.
 */
#include "package/resources/RenderDevice.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "render/surfaces/LevelBuild.h"
#include "render/SceneNames.h"
#include "render/scene/SceneRenderer.h"
#include "render/surfaces/SurfaceTextures.h"
#include "render/textures/TextureProperties.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <algorithm>
#include <set>

namespace hv {

namespace {

// Zone numbers are bytes.
constexpr size_t zoneCount = 256;

bool validSurf(const BspModel& model, int32_t surf) {
    return surf >= 0 && static_cast<size_t>(surf) < model.surfs.size();
}

WorldVertex plainVertex(const Vector& p) {
    WorldVertex v;
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
    v.color[0] = v.color[1] = v.color[2] = v.color[3] = 1.0f;
    v.normal[2] = 1.0f;
    return v;
}

} // namespace

// Looks a zone up once and keeps ambient and fog flag together in zoneLooks_. The table needs its
// 256 entries before the first call; buildLevelGeometry assigns them.
RgbColour SceneRenderer::zoneAmbient(uint8_t zone) {
    ZoneLook& look = zoneLooks_[zone];
    if (!look.known) {
        const UObject* actor = actorOfZone(zone);
        look.known = true;
        look.ambient = zoneAmbientColour(actor);
        look.fog = actor && actor->propertyBlock && actor->isA(nameZoneInfo) &&
                   scriptBoolAt(*actor, offsets::ZoneInfo::bFogZone);
    }
    return look.ambient;
}

bool SceneRenderer::isFogZone(uint8_t zone) {
    // Called for its side effect: it fills the cache entry whose fog flag is read next.
    zoneAmbient(zone);
    return zoneLooks_[zone].fog;
}

// Frees what belongs to the current level, both device buffers and the caches built from it. It
// also runs at the start of each build, when there may be no buffers, hence the test for handle 0.
void SceneRenderer::releaseLevel() {
    LevelGeometry& g = levelGeometry;
    for (StaticBufferHandle handle :
         {g.surfaceBuffer, g.detailBuffer, g.mirrorBuffer, g.zonePortalBuffer, g.bspCutsBuffer})
        if (handle != 0)
            device->deleteStaticBuffer(handle);
    // Resetting forgets the handles, so the buffers must have been deleted by now.
    levelGeometry = LevelGeometry{};
    activeBatches.clear();
    device->flushCanvas();
    device->flushTextures();
    lightmapAtlas.clear();
    releaseOcclusionQueries();
    releaseMeshCaches();
    moverCache.clear();
}

void SceneRenderer::buildLevelGeometry(ULevel* level, const std::vector<UObject*>& actors) {
    releaseLevel();
    LevelGeometry& g = levelGeometry;
    g.level = level;
    g.model = level ? level->model : nullptr;
    preloadForDrawing(g.model);
    for (UObject* actor : actors)
        if (actor && actor->isA(nameLevelInfo)) {
            g.levelInfo = actor;
            break;
        }
    // Without a model only the level and its LevelInfo are set, and the tables stay empty.
    if (!g.model)
        return;
    const UModel& model = *g.model;
    // Clears the looks of the previous level; this has to come before the first zoneAmbient call
    // below.
    zoneLooks_.assign(zoneCount, ZoneLook{});

    // A surface is lit with the ambient of the front zone of the first node that uses it.
    std::vector<int32_t> surfaceZone(model.surfs.size(), -1);
    for (const BspNode& node : model.nodes)
        if (validSurf(model, node.surf) && surfaceZone[static_cast<size_t>(node.surf)] < 0)
            surfaceZone[static_cast<size_t>(node.surf)] = node.zone[1];
    std::vector<RgbColour> surfaceAmbient(model.surfs.size());
    // A surface that no node uses still has zone -1 and takes the ambient of zone 0.
    for (size_t s = 0; s < model.surfs.size(); ++s)
        surfaceAmbient[s] = zoneAmbient(static_cast<uint8_t>(std::max(surfaceZone[s], 0)));

    // Sides lying in zones of another ambient get lightmap variants of their own.
    std::vector<LightmapVariant> variants;
    std::set<std::pair<int32_t, uint8_t>> seen;
    for (const BspNode& node : model.nodes) {
        if (!validSurf(model, node.surf))
            continue;
        const bool bothSides = (model.surfs[static_cast<size_t>(node.surf)].polyFlags &
                                (SurfaceFlags::TwoSided | SurfaceFlags::Portal)) != 0;
        // Side 1 is the front and side 0 the back. The back counts only for two-sided and portal
        // surfaces, where it can be seen as well.
        for (int side = 1; side >= (bothSides ? 0 : 1); --side) {
            const uint8_t zone = node.zone[static_cast<size_t>(side)];
            const RgbColour colour = zoneAmbient(zone);
            // Many nodes can share a surface and a zone, and the set lets each such pair add only
            // one variant.
            if (!(colour == surfaceAmbient[static_cast<size_t>(node.surf)]) &&
                seen.insert({node.surf, zone}).second)
                variants.push_back({node.surf, zone, colour});
        }
    }
    lightmapAtlas.build(model, surfaceAmbient, SurfaceTransform{}, nullptr, &variants,
                        static_cast<float>(time));

    const size_t surfCount = model.surfs.size();
    g.fogStamps.assign(surfCount, 0);
    g.fogFlags.assign(surfCount, 0);
    g.fogCaches.assign(surfCount, FogCache{});
    // The reverse of node.surf: for each surface, its nodes in ascending order. drawDecal uses it
    // for attachments without a node list.
    g.surfaceNodes.assign(surfCount, {});
    for (size_t n = 0; n < model.nodes.size(); ++n)
        if (validSurf(model, model.nodes[n].surf))
            g.surfaceNodes[static_cast<size_t>(model.nodes[n].surf)].push_back(static_cast<int32_t>(n));
    g.surfaceFlags.resize(surfCount);
    // Flags set on the texture count as if they were set on the surface.
    for (size_t s = 0; s < surfCount; ++s)
        g.surfaceFlags[s] = model.surfs[s].polyFlags | texturePolyFlags(surfaceTexture(model.surfs[s]));

    LevelBuild build;
    std::vector<Vector> points;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const BspNode& node = model.nodes[n];
        if (node.vertexCount < 3 || !validSurf(model, node.surf))
            continue;
        const uint32_t flags = model.surfs[static_cast<size_t>(node.surf)].polyFlags;
        // A node whose vertex pool or points lie outside their tables is left out whole.
        if ((flags & SurfaceFlags::Invisible) != 0 ||
            !nodePolygonPoints(model, static_cast<int32_t>(n), points))
            continue;
        if ((flags & SurfaceFlags::FakeBackdrop) != 0)
            g.hasSkySurfaces = true;
        emitNodePolygon(build, static_cast<int32_t>(n), points);
    }
    // Needed only until the upload below; the positions alone stay behind in detailPositions.
    std::vector<WorldVertex> detailVertices;
    assembleBatches(build, detailVertices);
    if (!g.surfaceVertices.empty())
        g.surfaceBuffer = device->createStaticBuffer(g.surfaceVertices);
    buildEdgesAndPortals();
    if (!detailVertices.empty())
        g.detailBuffer = device->createStaticBuffer(detailVertices);
    // Counts the ranges of the finished batches, so it can't run before assembleBatches.
    buildNodeRangeIndex();

    const size_t nodeCount = model.nodes.size(), leafCount = model.leaves.size();
    // These tables are indexed by node, surface or leaf number and must match the model's sizes.
    // Readers such as actorSortKey trust a key only when its stamp equals the current
    // visibilityFrame.
    g.nodeVolumetricCounts.assign(nodeCount, 0);
    g.nodeFrameStamps.assign(nodeCount, 0);
    g.nodeListStamps.assign(nodeCount, 0);
    g.nodeListKeys.assign(nodeCount, 0);
    nodeSortKeys.assign(nodeCount, 0);
    g.surfaceFrameStamps.assign(surfCount, 0);
    g.leafVolumetricCounts.assign(leafCount, 0);
    g.leafFrameStamps.assign(leafCount, 0);
    leafSortKeys.assign(leafCount, 0);
    g.hasVolumetricLeaves = std::any_of(model.leaves.begin(), model.leaves.end(),
                                        [](const Leaf& l) { return l.firstVolumetric >= 0; });
    // One list for each batch, so the batches must be complete by this point.
    g.batchVisibleRanges.assign(g.batches.size(), {});
    // -1 stands for no mirror, as 0 would be a valid index.
    g.nodeMirror.assign(nodeCount, -1);
    buildMirrors(build);
}

// Appends the vertices of each keyed batch to the shared array and moves its ranges from
// batch-local to shared numbering. It copies from the build rather than emptying it, because
// buildMirrors is given the same build afterwards.
void SceneRenderer::assembleBatches(LevelBuild& build, std::vector<WorldVertex>& detailVertices) {
    LevelGeometry& g = levelGeometry;
    // The totals are summed first so that the arrays are allocated once instead of growing batch
    // by batch.
    size_t total = 0, detailTotal = 0;
    for (const auto& [key, keyed] : build.batches) {
        total += keyed.vertices.size();
        detailTotal += keyed.detailVertices.size();
    }
    g.surfaceVertices.reserve(total);
    g.detailPositions.reserve(detailTotal);
    detailVertices.reserve(detailTotal);
    for (auto& [key, keyed] : build.batches) {
        // The batch's offset in the shared array. If 300 vertices came before, a polygon starting
        // at local vertex 6 is recorded at 306.
        const auto N = static_cast<int32_t>(g.surfaceVertices.size());
        LevelBatch batch;
        batch.texture = key.texture;
        batch.polyFlags = key.polyFlags;
        batch.lightmapPage = key.lightmapPage;
        batch.zone = key.zone;
        // at() throws for an unknown texture, so each texture used as a key needs an entry in
        // textureSizes.
        const std::pair<float, float> size = build.textureSizes.at(key.texture);
        batch.textureSize[0] = size.first;
        batch.textureSize[1] = size.second;
        // One polygon with a fog zone on either side is enough to mark the batch, and then all its
        // polygons are listed with a flag for each side.
        batch.fog = std::any_of(keyed.records.begin(), keyed.records.end(), [&](const PolygonRecord& r) {
            return isFogZone(static_cast<uint8_t>(r.backZone)) ||
                   isFogZone(static_cast<uint8_t>(r.frontZone));
        });
        if (batch.fog)
            for (const PolygonRecord& r : keyed.records)
                batch.fogRanges.push_back({r.firstVertex + N, r.vertexCount, r.surf,
                                           isFogZone(static_cast<uint8_t>(r.backZone)) ? 1 : 0,
                                           isFogZone(static_cast<uint8_t>(r.frontZone)) ? 1 : 0, r.node});
        for (const PolygonRange& r : keyed.ranges)
            batch.ranges.push_back({r.firstVertex + N, r.vertexCount, r.node});
        if (!keyed.detailVertices.empty()) {
            batch.detailTexture =
                textureOf(scriptValueAt<UObject*>(*key.texture, offsets::Texture::DetailTexture));
            // Detail polygons lie back to back, so each start is the sum of the counts before it:
            // with 90 vertices present, polygons of 6 and 3 start at 90 and 96.
            auto first = static_cast<int32_t>(detailVertices.size());
            for (const DetailPolygon& d : keyed.detailPolygons) {
                batch.detailRanges.push_back({first, d.vertexCount, d.surf, d.node});
                first += d.vertexCount;
            }
            for (const WorldVertex& v : keyed.detailVertices)
                g.detailPositions.push_back({v.position[0], v.position[1], v.position[2]});
            detailVertices.insert(detailVertices.end(), keyed.detailVertices.begin(),
                                  keyed.detailVertices.end());
        }
        batch.firstVertex = N;
        batch.vertexCount = static_cast<int32_t>(keyed.vertices.size());
        // front() needs at least one vertex, so an empty keyed batch must not reach this point.
        // Seeding the bounds from a real vertex keeps the origin out of the box.
        const WorldVertex& start = keyed.vertices.front();
        std::copy(start.position, start.position + 3, batch.boundsMin);
        std::copy(start.position, start.position + 3, batch.boundsMax);
        for (const WorldVertex& v : keyed.vertices)
            for (int c = 0; c < 3; ++c) {
                batch.boundsMin[c] = std::min(batch.boundsMin[c], v.position[c]);
                batch.boundsMax[c] = std::max(batch.boundsMax[c], v.position[c]);
            }
        g.surfaceVertices.insert(g.surfaceVertices.end(), keyed.vertices.begin(), keyed.vertices.end());
        g.batches.push_back(std::move(batch));
    }
}

void SceneRenderer::buildEdgesAndPortals() {
    LevelGeometry& g = levelGeometry;
    const UModel& model = *g.model;
    size_t edgeVertices = 0;
    // An upper bound for the reserve, since nodes skipped below are counted too.
    for (const BspNode& node : model.nodes)
        edgeVertices += node.vertexCount >= 3 ? 2u * node.vertexCount : 0u;
    g.edgeLines.reserve(edgeVertices);
    std::vector<Vector> points;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const BspNode& node = model.nodes[n];
        // There is no test for Invisible here, so such surfaces still give edge lines and portal
        // triangles.
        if (node.vertexCount < 3 || !validSurf(model, node.surf) ||
            !nodePolygonPoints(model, static_cast<int32_t>(n), points))
            continue;
        for (size_t i = 0; i < points.size(); ++i) {
            g.edgeLines.push_back(plainVertex(points[i]));
            // The modulo closes the outline by joining the last point to the first; a quad gives 4
            // lines, or 8 vertices.
            g.edgeLines.push_back(plainVertex(points[(i + 1) % points.size()]));
        }
        if ((model.surfs[static_cast<size_t>(node.surf)].polyFlags & SurfaceFlags::Portal) == 0)
            continue;
        // Splits the convex polygon into a fan around its first point, so n points give n - 2
        // triangles.
        for (size_t k = 2; k < points.size(); ++k)
            for (const Vector& p : {points[0], points[k - 1], points[k]})
                g.portalTriangles.push_back(plainVertex(p));
    }
}

// Groups the ranges by node with a counting sort, so the ranges of node n lie from
// nodeRangeStart[n] up to, but not including, nodeRangeStart[n + 1]. Each range must name a valid
// node of the model.
void SceneRenderer::buildNodeRangeIndex() {
    LevelGeometry& g = levelGeometry;
    const size_t nodeCount = g.model->nodes.size();
    g.nodeRangeStart.assign(nodeCount + 1, 0);
    for (const LevelBatch& batch : g.batches)
        for (const PolygonRange& r : batch.ranges)
            ++g.nodeRangeStart[static_cast<size_t>(r.node) + 1];
    for (size_t i = 1; i <= nodeCount; ++i)
        g.nodeRangeStart[i] += g.nodeRangeStart[i - 1];
    g.nodeRanges.resize(static_cast<size_t>(g.nodeRangeStart.back()));
    // A second copy of the starts moves forward while filling, so nodeRangeStart itself stays
    // intact.
    std::vector<int32_t> cursor(g.nodeRangeStart.begin(), g.nodeRangeStart.end() - 1);
    // Going through the batches in order leaves each node's ranges sorted by batch index.
    for (size_t b = 0; b < g.batches.size(); ++b)
        for (const PolygonRange& r : g.batches[b].ranges)
            g.nodeRanges[static_cast<size_t>(cursor[static_cast<size_t>(r.node)]++)] = {
                static_cast<int32_t>(b), r.firstVertex, r.vertexCount};
}

} // namespace hv
