/*
 * Exercises queries on a BSP model (line checks, point regions, nearest vertices, polygons read
 * back from nodes) along with point pools, node cleanup, zone masks, bounds and emptying. Some
 * tests run buildBsp through builtBox to get a real cube; others fill a BspModel by hand, so that
 * links, planes and flags are known exactly. The hand-made trees keep their root at index 0 and
 * link the rest by front, back and nextCoplanar. The item name test hands its brush data to a
 * lookup function through file-level variables, which must be set before nodePolygon is called.
 */
#include "GeometryFixtures.h"

#include "core/UObject.h"
#include "geometry/BspBuild.h"
#include "geometry/BuildContext.h"
#include "geometry/ModelQueries.h"
#include "geometry/ModelTree.h"
#include "geometry/NodePolygon.h"
#include "geometry/PointPool.h"
#include "geometry/PolyBounds.h"
#include "geometry/PolyFlags.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// Makes a cube from -10 to 10 on each axis; the tests use `inward` for a room seen from inside.
// rootOutside is written after buildBsp, so the caller's value replaces whatever the build left
// there. The model is returned by value, so a test may change it without touching another's.
BspModel builtBox(bool inward, int32_t rootOutside) {
    BuildContext build;
    std::vector<Poly> polys = test::boxFaces({-10, -10, -10}, {10, 10, 10}, inward);
    BspModel model;
    buildBsp(build, model, &polys, Lame, 0, Fresh);
    model.rootOutside = rootOutside;
    return model;
}

TEST(LineCheck, HitsTheNearFaceOfASolidCubeAndOfARoom) {
    struct Case {
        bool room;
        Vector start, end;
        bool clear;
        Vector hit;
    };
    // The expected hit is the first face met along the direction of travel. From x = -50 towards
    // +50 that is x = -10, and in the opposite direction it is x = 10.
    const Case cases[] = {
        {false, {-50, 0, 0}, {50, 0, 0}, false, {-10, 0, 0}},
        {false, {50, 3, 4}, {-50, 3, 4}, false, {10, 3, 4}},
        {false, {3, -40, 1}, {3, 40, 1}, false, {3, -10, 1}},
        {false, {-50, 20, 0}, {50, 20, 0}, true, {}}, // passes beside the cube
        {true, {0, 0, 0}, {0, 0, 50}, false, {0, 0, 10}},
        {true, {1, 2, 3}, {-40, 2, 3}, false, {-10, 2, 3}},
        {true, {-5, -5, -5}, {5, 5, 5}, true, {}}, // stays inside the room
    };
    for (const Case& c : cases) {
        // A room is a hollow in solid space, so its root starts as not outside (0); a cube stands
        // in open space (1). The same value goes into lineCheck as the starting state, and the two
        // have to agree.
        const BspModel model = builtBox(c.room, c.room ? 0 : 1);
        Vector hit{-1, -1, -1};
        // lineCheck returns true for a free line, so the hit point is compared just for the
        // blocked cases.
        EXPECT_EQ(lineCheck(model, 0, model.rootOutside != 0, c.start, c.end, hit), c.clear);
        if (!c.clear) {
            EXPECT_NEAR(hit.x, c.hit.x, 1e-3f);
            EXPECT_NEAR(hit.y, c.hit.y, 1e-3f);
            EXPECT_NEAR(hit.z, c.hit.z, 1e-3f);
        }
    }
}

TEST(LineCheck, AnEmptyTreeAnswersByTheOutsideState) {
    const BspModel model;
    Vector hit;
    // Without nodes there is no plane to cross, so the state passed in is the whole answer. When
    // that state is solid, the line is blocked where it starts, hence hit.x is 1.
    EXPECT_TRUE(lineCheck(model, 0, true, {1, 2, 3}, {4, 5, 6}, hit));
    EXPECT_FALSE(lineCheck(model, 0, false, {1, 2, 3}, {4, 5, 6}, hit));
    EXPECT_EQ(hit.x, 1.0f);
}

TEST(LineCheck, NonSolidAndNewNodesDoNotBlock) {
    for (const uint8_t flags : {NodeFlags::NotSolid, NodeFlags::NewThisStep}) {
        BspModel model = builtBox(false, 1);
        // All nodes get the flag because the line crosses two faces, x = -10 and x = 10, and one
        // left solid could still stop it.
        for (BspNode& node : model.nodes)
            node.nodeFlags |= flags;
        Vector hit;
        EXPECT_TRUE(lineCheck(model, 0, true, {-50, 0, 0}, {50, 0, 0}, hit)) << int{flags};
        EXPECT_FALSE(model.nodes[0].isSolid());
    }
}

TEST(PointRegion, FollowsTheSideOfEachPlaneOnTheFrontWhenOnIt) {
    BspModel model;
    // Starts at a value that is no valid answer here, so the -1 below proves that an empty model
    // writes the leaf too.
    int32_t leaf = 7;
    EXPECT_EQ(pointRegion(model, {0, 0, 0}, &leaf), 0);
    EXPECT_EQ(leaf, -1);
    BspNode root;
    root.plane = {0, 0, 1, 5};
    root.zone = {3, 4};
    root.leaf = {10, 11};
    model.nodes = {root};
    // Index 1 of zone and leaf is the front side and index 0 the back. z = 5 has distance 0 from
    // the plane and counts as front, giving zone 4 and leaf 11; z = 4.9 lies 0.1 behind and gives
    // zone 3.
    EXPECT_EQ(pointRegion(model, {0, 0, 5}, &leaf), 4);
    EXPECT_EQ(leaf, 11);
    EXPECT_EQ(pointRegion(model, {0, 0, 4.9f}, nullptr), 3);
}

TEST(PointPool, MatchesStrictlyInsideTheTolerance) {
    BuildContext build;
    std::vector<Vector> points = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(PointPool::find(points, {1.001f, 0, 0}, true, 0.002f), 1);
    EXPECT_EQ(PointPool::find(points, {1, 0, 0.002f}, true, 0.002f), 2); // exactly 0.002 off: appended
    // With the search turned off the point is appended even though entry 1 is identical, so the
    // pool grows from three to four.
    EXPECT_EQ(PointPool::find(points, {1, 0, 0}, false, 0.002f), 3);

    BspModel model;
    model.points = {{0, 0, 0}};
    // The last argument selects the tighter tolerance. An offset of 0.01 lies between the two: the
    // loose search returns point 0, the tight one appends point 1.
    EXPECT_EQ(findPoint(build, model, {0.01f, 0, 0}, false), 0);
    EXPECT_EQ(findPoint(build, model, {0.01f, 0, 0}, true), 1);
    build.fastPointMode = true;
    // Fast point mode appends without looking, so a point equal to entry 0 still gets the new
    // index 2.
    EXPECT_EQ(findPoint(build, model, {0, 0, 0}, true), 2);
    build.fastPointMode = false;

    EXPECT_EQ(addVector(model, {0, 0, 1}, true), 0);
    EXPECT_EQ(addVector(model, {0, 0.00001f, 1}, true), 0);
    EXPECT_EQ(addVector(model, {0, 0.0001f, 1}, true), 1);
    // The loose search takes the first match, not the nearest: the vector is 0.0003 from entry 0
    // and 0.0002 from entry 1, yet 0 is returned.
    EXPECT_EQ(addVector(model, {0, 0.0003f, 1}, false), 0);
}

TEST(NearestVertex, TakesTheClosestWithinTheRadius) {
    BspModel model = builtBox(false, 1);
    Vector found;
    int32_t index = -1;
    // The query lies 0.01 beyond the corner (10, 10, 10), inside the radius of 0.015. The distance
    // is returned, while the corner and its index in the point pool come back through the
    // references.
    const float d = nearestVertex(model, {10.01f, 10, 10}, found, 0, index, 0.015f);
    EXPECT_NEAR(d, 0.01f, 1e-5f);
    EXPECT_EQ(found.x, 10.0f);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(model.points[static_cast<size_t>(index)] == found);
    // Here the corner is 0.1 away, so nothing qualifies and -1 stands for no vertex. The empty
    // model below gives the same answer although its node 0 does not exist.
    EXPECT_EQ(nearestVertex(model, {10.1f, 10, 10}, found, 0, index, 0.015f), -1.0f);
    EXPECT_EQ(nearestVertex(BspModel{}, {0, 0, 0}, found, 0, index, 1.0f), -1.0f);
}

TEST(CleanupNodes, UnlinksNodesWithoutPolygon) {
    // A root without polygon or children empties the array.
    BspModel lone;
    lone.nodes.resize(1);
    cleanupTree(lone);
    EXPECT_TRUE(lone.nodes.empty());

    // Root 0 (no polygon) with children 1 (front) and 2 (back) and a coplanar 3 facing the other way:
    // 3 takes the root's place with the children swapped, and is itself left without polygon.
    BspModel model;
    model.nodes.resize(4);
    model.nodes[0].plane = {0, 0, 1, 0};
    model.nodes[0].front = 1;
    model.nodes[0].back = 2;
    model.nodes[0].nextCoplanar = 3;
    model.nodes[0].nodeFlags = 0x21;
    // Three vertices each make nodes 1 to 3 count as having a polygon, which leaves the root as
    // the one to be replaced.
    for (size_t i = 1; i < 4; ++i)
        model.nodes[i].vertexCount = 3;
    model.nodes[3].plane = {0, 0, -1, 0};
    model.nodes[3].surf = 9;
    // All bits are set so that the check below shows exactly which ones cleanup lets through.
    model.nodes[1].nodeFlags = 0xFF;
    cleanupTree(model);
    EXPECT_EQ(model.nodes[0].surf, 9);
    // Node 3 faces down where the old root faced up, so what lay in front of the root lies behind
    // its replacement. Without the swap, points would be sent to the wrong child.
    EXPECT_EQ(model.nodes[0].front, 2);
    EXPECT_EQ(model.nodes[0].back, 1);
    EXPECT_EQ(model.nodes[0].vertexCount, 3);
    EXPECT_EQ(model.nodes[3].vertexCount, 0);
    EXPECT_EQ(model.nodes[1].nodeFlags, NodeFlags::CleanupKeeps);

    // A front child without polygon and with one back child is replaced by that child in its parent.
    BspModel chain;
    chain.nodes.resize(3);
    chain.nodes[0].vertexCount = 3;
    chain.nodes[0].front = 1;
    // Node 1 keeps a vertex count of zero, which makes it the link to be taken out.
    chain.nodes[1].back = 2;
    chain.nodes[2].vertexCount = 3;
    cleanupTree(chain);
    EXPECT_EQ(chain.nodes[0].front, 2);
}

TEST(ZoneMasks, CollectZonesBelowAndWrapLargeOnes) {
    BspModel model;
    model.nodes.resize(3);
    model.nodes[0].front = 1;
    model.nodes[0].nextCoplanar = 2;
    model.nodes[0].zone = {0, 5};
    model.nodes[1].zone = {63, 0};
    model.nodes[2].zone = {64, 200}; // from a file: taken modulo 64
    // 64 wraps to bit 0 and 200 to bit 8 (200 - 3 × 64). Bit 0 comes from that wrapped 64: a plain
    // zone 0 adds no bit, as node 1 shows below with zones 63 and 0 and a mask of bit 63 alone.
    EXPECT_EQ(buildZoneMasks(model, 0), (uint64_t{1} << 5) | (uint64_t{1} << 63) | 1u | (uint64_t{1} << 8));
    EXPECT_EQ(model.nodes[1].zoneMask, uint64_t{1} << 63);
}

TEST(NodePolygon, ReadsTheSurfaceAndThePool) {
    BuildContext build;
    BspModel model = builtBox(false, 1);
    // Of the three flags added here, Masked alone may reach the polygon; the other two have to be
    // stripped on the way out.
    model.surfs[0].polyFlags |= PolyFlags::SplitFragment | 0x01000000u | PolyFlags::Masked;
    Poly poly;
    // A leftover vertex shows that the output is replaced, not added to: the count must be 4, not
    // 5.
    poly.vertices = {{1, 1, 1}};
    const int32_t n = nodePolygon(build, model, 0, poly);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(poly.polyFlags, PolyFlags::Masked);
    EXPECT_EQ(poly.link, model.nodes[0].surf);
    EXPECT_NEAR(test::polygonArea(poly.vertices), 400.0, 1e-3);

    // Fewer than three vertices make no polygon, so the call returns 0 and also empties what the
    // previous call left in `poly`.
    model.nodes[0].vertexCount = 2;
    EXPECT_EQ(nodePolygon(build, model, 0, poly), 0);
    EXPECT_TRUE(poly.vertices.empty());
}

// The item name comes from the brush poly the surface names, through the build's lookup; a poly index
// outside the brush's list, an actor the lookup knows nothing of, or no lookup at all leave it None.
std::vector<Poly> namedBrushPolys;
const UObject* namedBrushActor = nullptr;

// Receives nothing but the actor, so the data it answers from has to live at file level. Null
// means the actor is unknown.
const std::vector<Poly>* namedBrushLookup(const UObject* actor) {
    return actor == namedBrushActor ? &namedBrushPolys : nullptr;
}

TEST(NodePolygon, TakesTheItemNameOfItsBrushPolyThroughTheLookup) {
    UObject namedBrush;
    namedBrushActor = &namedBrush;
    // Valid indices are 0 and 1, and just poly 1 has a name. Cases 2 and -1 therefore fall outside
    // the list at either end, and case 0 finds a poly that is unnamed.
    namedBrushPolys.assign(2, Poly{});
    namedBrushPolys[1].itemName = Name("Wall");
    BspModel model = builtBox(false, 1);
    // A reference into the model, so that the changes made in the loop are what nodePolygon reads;
    // surfs must not be resized while it is in use.
    BspSurf& surf = model.surfs[static_cast<size_t>(model.nodes[0].surf)];
    BuildContext build;
    struct Case {
        int32_t brushPoly;
        UObject* actor;
        bool lookup;
        Name expected;
    };
    UObject stranger;
    const Case cases[] = {
        {1, &namedBrush, true, Name("Wall")}, {0, &namedBrush, true, Name()}, {2, &namedBrush, true, Name()},
        {-1, &namedBrush, true, Name()},      {1, &stranger, true, Name()},   {1, &namedBrush, false, Name()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brushPoly);
        surf.brushPoly = c.brushPoly;
        surf.actor = c.actor;
        build.brushPolys = c.lookup ? namedBrushLookup : nullptr;
        Poly poly;
        ASSERT_EQ(nodePolygon(build, model, 0, poly), 4);
        EXPECT_EQ(poly.itemName, c.expected);
        // The index is passed on as the surface holds it, even when it is out of range and yields
        // no name.
        EXPECT_EQ(poly.brushPoly, c.brushPoly);
    }
    // namedBrush is a local of this test, so the file-level pointer must not outlive it.
    namedBrushActor = nullptr;
}

TEST(NodePlaneQuad, ClockwiseSquareOnTheSurfacePlane) {
    BspModel model;
    model.points = {{0, 0, 5}};
    model.vectors = {{0, 0, 1}, {0.70710677f, 0, 0.70710677f}};
    model.surfs.resize(2);
    model.surfs[1].normalVector = 1;
    model.nodes.resize(2);
    model.nodes[1].surf = 1;
    const Poly flat = nodePlaneQuad(model, 0);
    ASSERT_EQ(flat.vertices.size(), 4u);
    const float h = 65536.0f;
    // The half side is 65536. The walk goes towards -x and then +y, which is clockwise seen from
    // +z; hence calcNormal below yields -1, opposite to the surface normal.
    const Vector expected[] = {{h, -h, 5}, {-h, -h, 5}, {-h, h, 5}, {h, h, 5}};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(flat.vertices[i] == expected[i]) << i;
    EXPECT_EQ(flat.link, -1);
    Poly turned = flat;
    EXPECT_TRUE(turned.calcNormal());
    EXPECT_EQ(turned.normal.z, -1.0f); // clockwise seen from the front

    // Equal largest components in x and z: the reference axis is z, so the quad spans y fully.
    const Poly tilted = nodePlaneQuad(model, 1);
    // The tilted quad's other axis lies in the xz plane at 45 degrees, so its x reach is 65536 ×
    // 0.7071, about 46341. Floats of that size need the wide tolerance of 1.
    EXPECT_NEAR(tilted.vertices[0].y, h, 1.0f);
    EXPECT_NEAR(std::fabs(tilted.vertices[0].x), h * 0.70710677f, 1.0f);
}

TEST(CollectOpenLinks, ListsMissingChildren) {
    BspModel model;
    model.nodes.resize(3);
    model.nodes[0].front = 1;
    model.nodes[0].back = 2;
    model.nodes[1].nextCoplanar = 2; // not followed
    std::vector<int32_t> noFront, noBack;
    collectOpenLinks(model, noFront, noBack, 0);
    // Node 0 has both children and appears in neither list. Node 2 is also node 1's coplanar;
    // following that link would list it twice.
    EXPECT_EQ(noFront, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(noBack, (std::vector<int32_t>{1, 2}));
}

TEST(PolysBounds, BoxAndSphereOfEveryVertex) {
    std::vector<Poly> polys = test::boxFaces({-1, -2, -3}, {1, 2, 3});
    Box box;
    Sphere sphere;
    polysBounds(&polys, box, sphere);
    EXPECT_EQ(box.isValid, 1);
    EXPECT_EQ(box.min.z, -3.0f);
    EXPECT_EQ(box.max.y, 2.0f);
    // The farthest corner is (1, 2, 3), at the square root of 1 + 4 + 9, about 3.742; the factor
    // 1.001 widens the sphere to about 3.745.
    EXPECT_FLOAT_EQ(sphere.radius, static_cast<float>(std::sqrt(14.0) * 1.001));

    // Two polygons without vertices supply no point, so the box is reset to invalid and zero.
    std::vector<Poly> empty(2);
    polysBounds(&empty, box, sphere);
    EXPECT_EQ(box.isValid, 0);
    EXPECT_EQ(box.max.y, 0.0f);
    EXPECT_FLOAT_EQ(sphere.radius, static_cast<float>(std::sqrt(14.0) * 1.001)); // left as it was
}

TEST(EmptyModel, KeepsZonesAndPoolsUnlessAll) {
    BspModel model = builtBox(false, 1);
    model.zones.resize(64);
    // A value other than the 4 expected below, so that the reset is visible.
    model.sharedSideCount = 40;
    std::vector<Poly> polys(2);
    emptyModel(model, false, &polys);
    EXPECT_TRUE(model.nodes.empty());
    EXPECT_TRUE(model.verts.empty());
    EXPECT_FALSE(model.points.empty());
    EXPECT_TRUE(polys.empty());
    EXPECT_EQ(model.zones.size(), 64u);
    EXPECT_EQ(model.sharedSideCount, 4);
    emptyModel(model, true);
    EXPECT_TRUE(model.points.empty());
    EXPECT_TRUE(model.surfs.empty());
}

} // namespace
} // namespace hv
