/*
 * Checks how a level's model is turned into the renderer's drawing tables. Each test fills the
 * model with surfaces and nodes through the fixture, calls build(), and reads the batches, vertex
 * lists, node index and lightmap atlas that come out, along with the calls recorded by the device.
 * Surfaces and nodes refer to each other by table index, so a surface has to be added before its
 * nodes. Broken indices, missing models and repeated builds are covered as well as ordinary
 * levels.
 */
#include "render/scene/SceneFixture.h"

namespace hv {
namespace {

using test::setScriptValue;
using Names = std::vector<std::string>;

class LevelGeometryBuild : public test::SceneTest {
protected:
    // A 2 × 2 lightmap grid of 16-unit samples from the surface's base point; returns its index.
    int32_t addLightmap() {
        LightMapIndex map;
        map.samplesU = 2;
        map.samplesV = 2;
        map.spacingU = 16.0f;
        map.spacingV = 16.0f;
        model->lightMaps.push_back(map);
        // The index is that of the entry just added, so it stays valid while later calls append
        // more.
        return static_cast<int32_t>(model->lightMaps.size() - 1);
    }
};

TEST_F(LevelGeometryBuild, BatchesInKeyOrderWithAbsoluteRanges) {
    UTexture* tex = texture(64, 64);
    // Added first on purpose: its higher flags must still put its batch last.
    const int32_t translucent = addSurface(tex, 0x4);
    const int32_t plain = addSurface(tex, 0);
    const int32_t lit = addSurface(tex, 0, {0, 0, 1}, {}, addLightmap());
    const int32_t n0 = addNode(translucent, square(0, 0, 8));
    // Five corners make a fan of three triangles, so this polygon takes 9 vertices where a square
    // takes 6.
    const int32_t n1 = addNode(plain, {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {4, 12, 0}, {0, 8, 0}});
    const int32_t n2 = addNode(lit, square(0, 0, 32, 1));
    build();

    const LevelGeometry& g = geometry();
    ASSERT_EQ(g.batches.size(), 3u);
    // Lower flags first; for equal flags page −1 before page 0.
    EXPECT_EQ(g.batches[0].polyFlags, 0u);
    EXPECT_EQ(g.batches[0].lightmapPage, -1);
    EXPECT_EQ(g.batches[1].polyFlags, 0u);
    EXPECT_EQ(g.batches[1].lightmapPage, 0);
    EXPECT_EQ(g.batches[2].polyFlags, 4u);
    const std::vector<int32_t> firsts{g.batches[0].firstVertex, g.batches[1].firstVertex,
                                      g.batches[2].firstVertex};
    // The ranges count from the start of the shared buffer: 9 vertices of the pentagon, then 6 of
    // the lit square, then 6 of the translucent one.
    EXPECT_EQ(firsts, (std::vector<int32_t>{0, 9, 15}));
    EXPECT_EQ(g.batches[2].ranges[0].firstVertex, 15);
    EXPECT_EQ(g.batches[2].ranges[0].node, n0);
    EXPECT_EQ(g.surfaceVertices.size(), 21u);
    EXPECT_EQ(device->staticBuffers.at(g.surfaceBuffer).size(), 21u);

    // Bounds of the pentagon's batch.
    EXPECT_EQ(g.batches[0].boundsMin[1], 0.0f);
    EXPECT_EQ(g.batches[0].boundsMax[1], 12.0f);
    EXPECT_EQ(g.batches[1].boundsMin[2], 1.0f);

    // The lightmapped polygon is white, its coordinates the sample centres of its atlas entry at (2, 2).
    const WorldVertex& corner = g.surfaceVertices[9];
    EXPECT_EQ(corner.color[0], 1.0f);
    EXPECT_FLOAT_EQ(corner.lightmapUv[0], (8.0f / 16.0f + 2.0f) / 1024.0f);
    EXPECT_FLOAT_EQ(g.surfaceVertices[10].lightmapUv[0], (40.0f / 16.0f + 2.0f) / 1024.0f);

    // The node index, in node order, each node's entries in batch order.
    EXPECT_EQ(g.nodeRangeStart, (std::vector<int32_t>{0, 1, 2, 3}));
    ASSERT_EQ(g.nodeRanges.size(), 3u);
    // Reads only a node's first entry, which is enough here because each node has exactly one.
    auto entry = [&](int32_t node) {
        const NodeBatchRange& r =
            g.nodeRanges[static_cast<size_t>(g.nodeRangeStart[static_cast<size_t>(node)])];
        return std::vector<int32_t>{r.batch, r.firstVertex, r.vertexCount};
    };
    EXPECT_EQ(entry(n0), (std::vector<int32_t>{2, 15, 6}));
    EXPECT_EQ(entry(n1), (std::vector<int32_t>{0, 0, 9}));
    EXPECT_EQ(entry(n2), (std::vector<int32_t>{1, 9, 6}));

    // No mirrors and no detail textures; the per-frame tables sized and zeroed.
    EXPECT_TRUE(g.mirrors.empty());
    EXPECT_EQ(g.mirrorBuffer, 0u);
    // -1 marks a node without a mirror.
    EXPECT_EQ(g.nodeMirror, (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_EQ(g.detailBuffer, 0u);
    EXPECT_TRUE(g.detailPositions.empty());
    EXPECT_EQ(g.nodeFrameStamps.size(), 3u);
    EXPECT_EQ(probe().nodeSortKeys.size(), 3u);
    EXPECT_EQ(g.batchVisibleRanges.size(), 3u);
    EXPECT_EQ(g.fogCaches.size(), 3u);
    EXPECT_EQ(g.fogCaches[0].radius, -1.0f);
}

TEST_F(LevelGeometryBuild, FogRangesCarryTheFogSides) {
    // Zone 1 is foggy and zone 2 is not. The last two arguments of addNode are the back zone and
    // the front zone.
    zoneInfo(100, 1, true);
    zoneInfo(100, 2, false);
    const int32_t clear = addSurface(nullptr, 0);
    addNode(clear, square(0, 0, 8), 2, 2);
    const int32_t foggy = addSurface(nullptr, 0x4);
    const int32_t node = addNode(foggy, square(0, 0, 8), 1, 2);
    // Neither side of this polygon is foggy, yet it must be listed because it shares a batch with
    // one that is.
    addNode(foggy, square(8, 0, 8), 2, 2);
    build();

    const LevelGeometry& g = geometry();
    ASSERT_EQ(g.batches.size(), 2u);
    EXPECT_FALSE(g.batches[0].fog);
    EXPECT_TRUE(g.batches[0].fogRanges.empty());
    const LevelBatch& fog = g.batches[1];
    EXPECT_TRUE(fog.fog);
    ASSERT_EQ(fog.fogRanges.size(), 2u) << "every polygon of a foggy batch";
    const FogRange& r = fog.fogRanges[0];
    EXPECT_EQ((std::vector<int32_t>{r.firstVertex, r.vertexCount, r.surf, r.backFog, r.frontFog, r.node}),
              (std::vector<int32_t>{6, 6, foggy, 1, 0, node}));
    EXPECT_EQ(fog.fogRanges[1].backFog, 0);
    EXPECT_EQ(fog.fogRanges[1].firstVertex, 12);
}

TEST_F(LevelGeometryBuild, ALevelWithoutAModelIsOnlyRecorded) {
    UObject* info = levelInfo();
    level->model = nullptr;
    // Drops the calls recorded so far, so that the loop below sees only those of this build.
    device->calls.clear();
    // The list starts with a null and an ordinary actor; the search must pass over both to find
    // the LevelInfo.
    scene->buildLevelGeometry(level.get(), {nullptr, test::makeScriptObject("Engine.Actor", "A"), info});
    const LevelGeometry& g = geometry();
    EXPECT_EQ(g.level, level.get());
    EXPECT_EQ(g.levelInfo, info);
    EXPECT_EQ(g.model, nullptr);
    EXPECT_TRUE(g.batches.empty());
    EXPECT_TRUE(g.nodeRangeStart.empty());
    EXPECT_EQ(probe().lightmapAtlas.isBuilt(), 0);
    for (const auto& call : device->calls)
        EXPECT_NE(call.name, "createStaticBuffer");

    // A model without drawable nodes: nothing to draw, the index all zeros.
    level->model = model.get();
    const int32_t surf = addSurface(nullptr, 0);
    // Two points make no triangle, so the node gets no range, though its surface still lists it.
    addNode(surf, {{0, 0, 0}, {1, 0, 0}});
    build();
    EXPECT_TRUE(geometry().batches.empty());
    EXPECT_EQ(geometry().surfaceBuffer, 0u);
    // One node gives two elements, and both are 0 because no range was added.
    EXPECT_EQ(geometry().nodeRangeStart, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(geometry().surfaceNodes, (std::vector<std::vector<int32_t>>{{0}})) << "no vertex-count test";
    EXPECT_EQ(probe().lightmapAtlas.isBuilt(), 1);
}

TEST_F(LevelGeometryBuild, InvisibleSurfacesAndPortalsInTheSpecialLists) {
    UTexture* masked = texture(16, 16);
    setScriptValue<uint32_t>(masked, offsets::Texture::bMasked, 1);
    const int32_t invisible = addSurface(masked, 0x1);
    const int32_t node = addNode(invisible, square(0, 0, 8));
    const int32_t portal = addSurface(nullptr, 0x4000000 | 0x80);
    const std::vector<Vector> triangle{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    addNode(portal, triangle);
    build();

    const LevelGeometry& g = geometry();
    // The invisible surface gets no batch, so the only one belongs to the portal, which has no
    // texture.
    ASSERT_EQ(g.batches.size(), 1u);
    EXPECT_EQ(g.batches[0].texture, nullptr);
    EXPECT_TRUE(g.hasSkySurfaces);
    EXPECT_EQ(g.surfaceNodes[static_cast<size_t>(invisible)], (std::vector<int32_t>{node}));
    // The surface's own 0x1 is joined by 0x2 from the masked texture.
    EXPECT_EQ(g.surfaceFlags[static_cast<size_t>(invisible)], 0x3u);
    // Edges of both polygons, each edge a pair; the portal fan alone in the portal list.
    ASSERT_EQ(g.edgeLines.size(), 14u);
    // The square's last edge closes the outline, from its fourth corner back to the first.
    EXPECT_EQ(position(g.edgeLines[6]), (Vector{0, 8, 0}));
    EXPECT_EQ(position(g.edgeLines[7]), (Vector{0, 0, 0}));
    EXPECT_EQ(g.edgeLines[0].normal[2], 1.0f);
    EXPECT_EQ(g.edgeLines[0].color[3], 1.0f);
    ASSERT_EQ(g.portalTriangles.size(), 3u);
    EXPECT_EQ(position(g.portalTriangles[2]), triangle[2]);
}

TEST_F(LevelGeometryBuild, IndicesOutsideTheirTablesLeaveThePolygonOut) {
    const int32_t good = addSurface(nullptr, 0);
    const int32_t badBase = addSurface(nullptr, 0);
    model->surfs[static_cast<size_t>(badBase)].basePoint = 1 << 30;
    const int32_t badNormal = addSurface(nullptr, 0x8000000);
    model->surfs[static_cast<size_t>(badNormal)].normalVector = -2;
    // Both nodes on this surface are broken below, so no mirror may result from it.
    const int32_t mirror = addSurface(nullptr, 0x8000000);

    const int32_t pastPool = addNode(mirror, square(0, 0, 8));
    const int32_t negativePool = addNode(good, square(0, 0, 8));
    model->nodes[static_cast<size_t>(negativePool)].firstVert = -1;
    const int32_t hugePool = addNode(good, square(0, 0, 8));
    // Adding the corner count to this value would overflow a 32-bit int, so the range check has to
    // hold without such a sum.
    model->nodes[static_cast<size_t>(hugePool)].firstVert = INT32_MAX;
    const int32_t badPoint = addNode(mirror, square(0, 0, 8));
    // Only the third corner is bad, which must be enough to drop the whole polygon.
    model->verts[static_cast<size_t>(model->nodes[static_cast<size_t>(badPoint)].firstVert) + 2].pointIndex =
        -7;
    addNode(badBase, square(0, 0, 8));
    addNode(badNormal, square(0, 0, 8));
    const int32_t fine = addNode(good, square(0, 0, 8));
    model->nodes.push_back(model->nodes[static_cast<size_t>(fine)]);
    model->nodes.back().surf = 1000; // past the surfaces: skipped
    // The pool runs two entries past the end of the table.
    model->nodes[static_cast<size_t>(pastPool)].firstVert = static_cast<int32_t>(model->verts.size()) - 2;

    ASSERT_NO_THROW(build());
    const LevelGeometry& g = geometry();
    ASSERT_EQ(g.batches.size(), 1u);
    ASSERT_EQ(g.batches[0].ranges.size(), 1u);
    // Of the eight nodes only this one has a valid surface, frame, vertex range and points.
    EXPECT_EQ(g.batches[0].ranges[0].node, fine);
    EXPECT_TRUE(g.mirrors.empty());
    EXPECT_EQ(g.mirrorBuffer, 0u);
    // Polygons whose surface frame is bad keep their edges; those with bad pools or points have none.
    EXPECT_EQ(g.edgeLines.size(), 3u * 8u);
    // The last element is the total number of node entries, here the one of the intact node.
    EXPECT_EQ(g.nodeRangeStart.back(), 1);
}

TEST_F(LevelGeometryBuild, NodesInOtherZonesGetLightmapVariants) {
    zoneInfo(100, 1);
    zoneInfo(200, 2);
    zoneInfo(150, 3);
    const int32_t lightMap = addLightmap();
    const int32_t surf = addSurface(nullptr, 0, {0, 0, 1}, {}, lightMap);
    const int32_t first = addNode(surf, square(0, 0, 32), 3, 1); // one-sided: its back zone is not lit
    addNode(surf, square(0, 0, 32), 0, 2);
    addNode(surf, square(0, 0, 32), 0, 2); // the pair once only
    const int32_t twoSided = addSurface(nullptr, 0x100, {0, 0, 1}, {}, addLightmap());
    addNode(twoSided, square(0, 0, 32), 3, 1);
    build();

    const LightmapAtlas& atlas = probe().lightmapAtlas;
    ASSERT_EQ(atlas.variants().size(), 2u);
    // A key is the lightmap index times 256 plus the zone. The first lightmap has index 0 and
    // needs zone 2, so its key is 2; the two-sided surface has index 1 and needs its back zone 3,
    // which gives 259.
    EXPECT_EQ(atlas.variants()[0].key, static_cast<uint64_t>(lightMap) * 256 + 2);
    EXPECT_EQ(atlas.variants()[1].key, static_cast<uint64_t>(lightMap + 1) * 256 + 3);

    // Each node's polygon asks the atlas with its own zone.
    const LevelGeometry& g = geometry();
    // The first corner lies at 0, so its coordinate is half a texel past the entry's left edge: 8
    // / 16 = 0.5.
    const float own = (0.5f + static_cast<float>(atlas.entries()[static_cast<size_t>(lightMap)].x)) / 1024.0f;
    const float variant = (0.5f + static_cast<float>(atlas.variants()[0].entry.x)) / 1024.0f;
    // If both entries had the same x, the comparison below could not tell them apart.
    ASSERT_NE(own, variant);
    for (const LevelBatch& batch : g.batches)
        for (const PolygonRange& r : batch.ranges) {
            if (model->nodes[static_cast<size_t>(r.node)].surf != surf)
                continue;
            const float u = g.surfaceVertices[static_cast<size_t>(r.firstVertex)].lightmapUv[0];
            // The node facing zone 1 reads the surface's own entry, while the two facing zone 2
            // share the variant.
            EXPECT_FLOAT_EQ(u, r.node == first ? own : variant) << r.node;
        }
}

TEST_F(LevelGeometryBuild, ReleaseDeletesInOrderAndEmptiesTheBlock) {
    UTexture* tex = texture(8, 8);
    setScriptValue<UObject*>(tex, offsets::Texture::DetailTexture, texture(8, 8));
    // The detail texture, the mirror flag and the lightmap together make the build create all
    // three static buffers and an atlas page, so the release has each kind to delete.
    const int32_t surf = addSurface(tex, 0x8000000, {0, 0, 1}, {}, addLightmap());
    addNode(surf, square(0, 0, 8));
    build();
    const LevelGeometry& built = geometry();
    const std::vector<uint32_t> handles{built.surfaceBuffer, built.detailBuffer, built.mirrorBuffer};
    EXPECT_EQ(handles, (std::vector<uint32_t>{1, 2, 3}));
    ASSERT_EQ(device->created.size(), 1u) << "one atlas page";
    // Planted by hand, so that the release has a query to delete and its handle can be recognised.
    probe().occlusionQueries[{0, tex}].query = 77;

    device->calls.clear();
    build(); // every build starts with a release
    Names names = device->callNames();
    ASSERT_GE(names.size(), 7u);
    // Only the first seven calls are compared, because those of the new build follow them in the
    // same list.
    EXPECT_EQ(Names(names.begin(), names.begin() + 7),
              (Names{"deleteStaticBuffer", "deleteStaticBuffer", "deleteStaticBuffer", "flushCanvas",
                     "flushTextures", "deleteTextures", "deleteQuery"}));
    EXPECT_EQ(device->calls[0].args[0], 1.0);
    EXPECT_EQ(device->calls[2].args[0], 3.0);
    EXPECT_EQ(device->calls[6].args[0], 77.0);
    EXPECT_EQ(device->deleted, (std::vector<uint32_t>{1})) << "the atlas page";
    // Three, not six: the old buffers are gone before the new ones are counted.
    EXPECT_EQ(device->staticBuffers.size(), 3u) << "only the new build's buffers";

    // Unlike a build, a release on its own must leave everything empty, with no level recorded and
    // the atlas not built.
    scene->releaseLevel();
    EXPECT_TRUE(device->staticBuffers.empty());
    EXPECT_EQ(geometry().level, nullptr);
    EXPECT_TRUE(geometry().batches.empty());
    EXPECT_TRUE(geometry().surfaceVertices.empty());
    EXPECT_TRUE(probe().occlusionQueries.empty());
    EXPECT_EQ(probe().lightmapAtlas.isBuilt(), 0);
}

} // namespace
} // namespace hv
