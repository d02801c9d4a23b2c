#include "GeometryFixtures.h"

#include "core/UObject.h"
#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/Csg.h"
#include "geometry/ModelQueries.h"
#include "geometry/NodeWalk.h"
#include "geometry/PolyFlags.h"
#include "geometry/TreePolys.h"
#include "geometry/ZoneGeometry.h"
#include "geometry/ZoneLights.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hv {
namespace {

struct Room {
    Vector lo, hi;
};

// Carves the rooms out of a solid level in order; with `sheet`, adds a zone-portal sheet across the hole
// of the two-room scene below, as the full rebuild adds a zone-portal brush (not solid).
BspModel carve(std::initializer_list<Room> rooms, bool sheet = false) {
    BuildContext build;
    BspModel level;
    for (const Room& room : rooms) {
        std::vector<Poly> faces = test::boxFaces(room.lo, room.hi);
        csgBrushPolys(build, test::boxBrush(faces), level, 0, CsgSubtract, false, {});
    }
    if (sheet) {
        std::vector<Poly> faces = {test::axisQuad(0, 264, 1, {264, 112, 112}, {264, 144, 144})};
        csgBrushPolys(build, test::boxBrush(faces), level, PolyFlags::ZonePortal | PolyFlags::NotSolid,
                      CsgAdd, false, {});
    }
    return level;
}

// Rooms A (x below 256) and B (x above 272) joined through a 32 × 32 hole in the wall between them.
BspModel twoRooms(bool sheet) {
    return carve({{{0, 0, 0}, {256, 256, 256}}, {{272, 0, 0}, {528, 256, 256}}, {{256, 112, 112}, {272, 144, 144}}},
                 sheet);
}

int32_t leafAt(const BspModel& model, const Vector& p) {
    int32_t leaf = -1;
    pointRegion(model, p, &leaf);
    return leaf;
}

Vector centroid(const std::vector<Vector>& corners) {
    Vector sum;
    for (const Vector& v : corners)
        sum = sum + v;
    return sum * (1.0f / static_cast<float>(corners.size()));
}

TEST(ZoneLeaves, OneRoomIsOneZoneWithoutPortals) {
    BspModel level = carve({{{0, 0, 0}, {256, 256, 256}}});
    BuildContext build;
    ZoneBuildContext context(build, level);
    EXPECT_EQ(buildZoneGeometry(context), 1);
    ASSERT_EQ(level.leaves.size(), 1u);
    EXPECT_EQ(context.firstPortal, nullptr);
    EXPECT_EQ(level.leaves[0].zone, 1);
    EXPECT_EQ(level.leaves[0].firstPermeating, -1);
    ASSERT_EQ(level.zones.size(), 64u);
    EXPECT_EQ(level.zones[1].connectivity, 2u);
    // Every wall sees the room in front and solid space behind.
    for (const BspNode& node : level.nodes) {
        EXPECT_EQ(node.zone[1], 1);
        EXPECT_EQ(node.zone[0], 0);
    }
}

// Every record joins two real leaves across its node's plane: just in front of the opening lies its front
// leaf, just behind it its back leaf. Each leaf's own list holds exactly its records, newest first.
TEST(ZoneLeaves, PortalRecordsJoinTheLeavesOnTheirTwoSides) {
    BspModel level = twoRooms(false);
    BuildContext build;
    ZoneBuildContext context(build, level);
    EXPECT_EQ(buildZoneGeometry(context), 1);
    ASSERT_GE(level.leaves.size(), 2u);
    ASSERT_NE(context.firstPortal, nullptr);
    bool joinsTheRooms = false;
    std::vector<const LeafPortal*> all;
    for (const LeafPortal* r = context.firstPortal; r != nullptr; r = r->nextInList) {
        all.push_back(r);
        ASSERT_GE(r->poly.vertices.size(), 3u);
        EXPECT_EQ(r->portalSurf, -1);
        const Vector c = centroid(r->poly.vertices);
        EXPECT_EQ(leafAt(level, c + r->poly.normal * 0.5f), r->frontLeaf);
        EXPECT_EQ(leafAt(level, c - r->poly.normal * 0.5f), r->backLeaf);
        joinsTheRooms = joinsTheRooms || (c.x == 256.0f || c.x == 272.0f);
    }
    EXPECT_TRUE(joinsTheRooms);
    for (int32_t leaf = 0; leaf < static_cast<int32_t>(level.leaves.size()); ++leaf) {
        std::vector<const LeafPortal*> expected;
        for (const LeafPortal* r : all)
            if (r->frontLeaf == leaf || r->backLeaf == leaf)
                expected.push_back(r);
        std::vector<const LeafPortal*> listed;
        for (const LeafPortal* r = context.firstPortalOf(leaf); r != nullptr && listed.size() <= all.size();
             r = r->nextOfLeaf(leaf))
            listed.push_back(r);
        EXPECT_EQ(listed, expected) << leaf;
    }
    EXPECT_EQ(zoneAtPoint(level, {128, 128, 128}), zoneAtPoint(level, {400, 128, 128}));
}

// The sheet across the hole splits the rooms into two zones that touch through it. Every node polygon
// carries, on each side, the zone of the room lying there (0 towards solid space): those that cross the
// sheet's plane (the hole's sides) were replaced by their pieces.
TEST(ZoneLeaves, ZonePortalSheetSeparatesZonesAndNodePolygonsFollowThem) {
    BspModel level = twoRooms(true);
    BuildContext build;
    ZoneBuildContext context(build, level);
    EXPECT_EQ(buildZoneGeometry(context), 2);
    const uint8_t a = zoneAtPoint(level, {128, 128, 128});
    const uint8_t b = zoneAtPoint(level, {400, 128, 128});
    ASSERT_NE(a, b);
    EXPECT_TRUE(a == 1 || a == 2);
    EXPECT_TRUE(b == 1 || b == 2);
    EXPECT_EQ(level.zones[a].connectivity, (1u << a) | (1u << b));
    EXPECT_EQ(level.zones[b].connectivity, (1u << a) | (1u << b));
    EXPECT_EQ(level.zones[3].connectivity, 1u << 3);

    bool tagged = false;
    for (const LeafPortal* r = context.firstPortal; r != nullptr; r = r->nextInList)
        tagged = tagged || r->portalSurf >= 0;
    EXPECT_TRUE(tagged);

    int32_t crossing = 0;
    for (const int32_t index : test::reachedNodes(level)) {
        const BspNode& node = level.nodes[static_cast<size_t>(index)];
        const std::vector<Vector> corners = test::nodeCorners(level, node);
        if (corners.size() < 3)
            continue;
        float minX = corners[0].x, maxX = corners[0].x;
        for (const Vector& v : corners) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
        }
        EXPECT_FALSE(minX < 263.9f && maxX > 264.1f) << "node " << index << " crosses the sheet";
        crossing += minX >= 263.9f && maxX > 264.1f && minX < 264.1f ? 1 : 0;
        const Vector c = centroid(corners);
        const Vector n = planeNormal(node.plane);
        for (const int side : {0, 1}) {
            const Vector p = c + n * (side == 1 ? 0.5f : -0.5f);
            const uint8_t expected = pointInSolid(level, p) ? 0 : p.x < 264.0f ? a : b;
            EXPECT_EQ(node.zone[static_cast<size_t>(side)], expected) << "node " << index << " side " << side;
        }
    }
    EXPECT_GT(crossing, 0); // pieces of the hole's sides on the far side of the sheet
}

// A light with radius 0 reaches 25 units: through the hole only when a portal vertex lies within that
// and the hole lies within that distance in front of it. Its own leaf always lists it, also when no
// portal lies within reach.
TEST(ZoneLights, StaticLightSpreadsThroughPortalsWithinReach) {
    struct Case {
        Vector light;
        bool reachesB;
    };
    for (const Case& c : {Case{{250, 128, 128}, true}, Case{{230, 128, 128}, false}}) {
        BspModel level = carve({{{0, 0, 0}, {256, 256, 256}},
                                {{272, 0, 0}, {528, 256, 256}},
                                {{256, 120, 120}, {272, 136, 136}},
                                {{1000, 0, 0}, {1256, 256, 256}}});
        BuildContext build;
        ZoneBuildContext context(build, level);
        buildZoneGeometry(context);
        UObject light;
        spreadStaticLight(context, &light, c.light, lightReach(0), -1, nullptr);
        appendLeafLightRuns(level, context.staticLights, false);
        auto lists = [&](const Vector& p) {
            const int32_t first = level.leaves[static_cast<size_t>(leafAt(level, p))].firstPermeating;
            return first >= 0 && level.lights[static_cast<size_t>(first)] == &light;
        };
        EXPECT_TRUE(lists(c.light));
        EXPECT_EQ(lists({280, 128, 128}), c.reachesB) << c.light.x;
        EXPECT_FALSE(lists({1128, 128, 128})); // a sealed room of its own
        size_t runs = 0;
        for (const Leaf& leaf : level.leaves) {
            if (leaf.firstPermeating < 0)
                continue;
            ++runs;
            ASSERT_LT(static_cast<size_t>(leaf.firstPermeating) + 1, level.lights.size());
            EXPECT_EQ(level.lights[static_cast<size_t>(leaf.firstPermeating) + 1], nullptr);
        }
        EXPECT_EQ(level.lights.size(), 2 * runs);
    }
}

TEST(ZoneLights, VolumetricLightFillsTheLeavesItsSphereTouches) {
    BspModel level = carve({{{0, 0, 0}, {256, 256, 256}}, {{1000, 0, 0}, {1256, 256, 256}}});
    BuildContext build;
    ZoneBuildContext context(build, level);
    buildZoneGeometry(context);
    UObject light;
    addVolumetricLight(context, &light, {128, 128, 128}, lightReach(0), 0, -1, 0);
    appendLeafLightRuns(level, context.volumetricLights, true);
    const Leaf& near = level.leaves[static_cast<size_t>(leafAt(level, {128, 128, 128}))];
    const Leaf& far = level.leaves[static_cast<size_t>(leafAt(level, {1128, 128, 128}))];
    ASSERT_GE(near.firstVolumetric, 0);
    EXPECT_EQ(level.lights[static_cast<size_t>(near.firstVolumetric)], &light);
    EXPECT_EQ(far.firstVolumetric, -1);
    EXPECT_EQ(near.firstPermeating, -1);
}

TEST(ZoneBuild, UnusedZoneEntriesAreClearedAndUsedOnesKeepTheirVisibility) {
    BspModel level = carve({{{0, 0, 0}, {256, 256, 256}}});
    level.zones.assign(64, ZoneProperties{});
    for (ZoneProperties& zone : level.zones)
        zone.visibility = 7;
    BuildContext build;
    ZoneBuildContext context(build, level);
    buildZoneGeometry(context);
    clearUnusedZones(level);
    EXPECT_EQ(level.zones[0].visibility, 7u);
    EXPECT_EQ(level.zones[1].visibility, 7u);
    EXPECT_EQ(level.zones[2].visibility, 0u);
    EXPECT_EQ(level.zones[2].connectivity, 0u);
    EXPECT_EQ(level.zones[63].visibility, 0u);
}

TEST(TreePolys, PointInSolidOfAnEmptyModelFollowsRootOutside) {
    BspModel model;
    EXPECT_TRUE(pointInSolid(model, {}));
    model.rootOutside = 1;
    EXPECT_FALSE(pointInSolid(model, {}));
    EXPECT_EQ(zoneAtPoint(model, {}), 0);
}

} // namespace
} // namespace hv
