/*
 * Checks how mirror surfaces are gathered while level geometry is built, and how the outline of a
 * mirror is found. The outline tests call the free functions on triangle lists made from polygons.
 * The surface tests add nodes to the fixture's small level, build it, and read back the mirror
 * records, the node-to-mirror table and the vertex buffer kept by the recording device. Records
 * are split by zone, and each points at its own run of vertices in one shared buffer.
 */
#include "render/surfaces/LevelBuild.h"
#include "render/scene/SceneFixture.h"

#include <algorithm>
#include <cmath>

namespace hv {
namespace {

using test::setScriptValue;
using Points = std::vector<Vector>;

WorldVertex at(Vector p) {
    WorldVertex v;
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
    return v;
}

// Splits a polygon into triangles around its first corner, so n corners give 3 × (n − 2) vertices
// and fewer than three give none. Corners repeat: a rectangle becomes 6 vertices, and the outline
// has to merge them back into 4.
std::vector<WorldVertex> fan(const Points& polygon) {
    std::vector<WorldVertex> out;
    for (size_t k = 2; k < polygon.size(); ++k)
        for (const Vector& p : {polygon[0], polygon[k - 1], polygon[k]})
            out.push_back(at(p));
    return out;
}

using MirrorSurfaces = test::SceneTest;

TEST(MirrorOutline, BasisFollowsTheNormal) {
    struct Case {
        Vector normal, tangent, bitangent;
    };
    for (const Case& c : {Case{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
                          {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                          {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}) {
        // In all three cases the bitangent is the cross product normal × tangent. Turning the
        // normal from +z to −z flips the tangent and keeps the bitangent.
        const MirrorBasis b = mirrorBasis(c.normal);
        EXPECT_EQ(b.tangent, c.tangent) << c.normal.x << c.normal.z;
        EXPECT_EQ(b.bitangent, c.bitangent) << c.normal.x << c.normal.z;
    }
}

TEST(MirrorOutline, ConvexCornersOnly) {
    struct Case {
        const char* what;
        Points polygon;
        Points outline; // in hull order
    };
    // With normal (0, 0, 1) the outline plane's axes are s = −y and r = x.
    const std::vector<Case> cases = {
        {"rectangle",
         {{0, 0, 5}, {64, 0, 5}, {64, 32, 5}, {0, 32, 5}},
         {{0, 32, 5}, {0, 0, 5}, {64, 0, 5}, {64, 32, 5}}},
        {"collinear corner",
         {{0, 0, 5}, {32, 0, 5}, {64, 0, 5}, {64, 32, 5}, {0, 32, 5}},
         {{0, 32, 5}, {0, 0, 5}, {64, 0, 5}, {64, 32, 5}}},
        {"nearly collinear corner",
         {{0, 0, 0}, {40, 32, 0}, {0, 64, 0}, {-0.0001f, 32, 0}},
         {{0, 64, 0}, {0, 0, 0}, {40, 32, 0}}},
    };
    // In the last case the fourth corner sticks out by 0.0001 from the edge between (0, 0) and (0,
    // 64). An exact hull would keep it; the expected triangle needs a small tolerance. The corners
    // come back as full positions, height included.
    for (const Case& c : cases) {
        const Points outline = mirrorOutline(fan(c.polygon), {0, 0, 1});
        ASSERT_EQ(outline.size(), c.outline.size()) << c.what;
        // The same cycle, whichever corner it starts at.
        const auto start = std::find(outline.begin(), outline.end(), c.outline[0]);
        ASSERT_NE(start, outline.end()) << c.what;
        // Turned to begin at the expected first corner, so that order and direction are compared
        // but not the starting point.
        Points rotated(start, outline.end());
        rotated.insert(rotated.end(), outline.begin(), start);
        EXPECT_EQ(rotated, c.outline) << c.what;
    }
}

TEST(MirrorOutline, NotANumberSortsLast) {
    // A square among enough unusable points for the sort's insertion passes to rely on a strict order,
    // which a NaN compared as a plain float would break.
    std::vector<WorldVertex> vertices = fan({{0, 0, 5}, {64, 0, 5}, {64, 32, 5}, {0, 32, 5}});
    // Scatters 30 points among the 6 of the square, 36 in all, in steps of 7 positions. Their x
    // values are valid and distinct; the NaN in y reaches the first sorting axis, s = −y.
    for (int i = 0; i < 30; ++i)
        vertices.insert(vertices.begin() + (i * 7) % static_cast<int>(vertices.size()),
                        at({static_cast<float>(i), NAN, 5}));
    const Points outline = mirrorOutline(vertices, {0, 0, 1});
    // Ordered last, the unusable points leave the lower chain of the square as it is.
    ASSERT_GE(outline.size(), 3u);
    // Compares the first three corners alone, as the points after them may hold NaN, which is not
    // even equal to itself.
    EXPECT_EQ(Points(outline.begin(), outline.begin() + 3), (Points{{0, 32, 5}, {0, 0, 5}, {64, 0, 5}}));
}

TEST_F(MirrorSurfaces, OneRecordPerSurfaceAndZone) {
    zoneInfo(100, 3);
    zoneInfo(200, 4);
    UTexture* tex = texture(16, 16);
    // Accounts for the extra bit 0x4 in the flags expected of the mirror below, which the surface
    // itself does not carry.
    setScriptValue<uint32_t>(tex, offsets::Texture::bTransparent, 1);
    const int32_t other = addSurface(nullptr, 0);
    addNode(other, square(0, 0, 8));
    // The normal has length 2 and must be brought to unit length first: the distance is then (7,
    // 7, 5) · (0, 0, 1) = 5, where the raw vector would give 10.
    const int32_t mirror = addSurface(tex, 0x8000000, {0, 0, 2}, {7, 7, 5});
    const int32_t inFour = addNode(mirror, square(0, 0, 64, 5), 0, 4);
    const int32_t inThree = addNode(mirror, square(64, 0, 64, 5), 0, 3);
    const int32_t alsoFour = addNode(mirror, square(0, 64, 64, 5), 0, 4);
    build();

    const LevelGeometry& g = geometry();
    ASSERT_EQ(g.mirrors.size(), 2u);
    // Records are ordered by zone, not by node: zone 3 comes first although a node of zone 4 was
    // added before it.
    const MirrorSurface& three = g.mirrors[0];
    const MirrorSurface& four = g.mirrors[1];
    EXPECT_EQ(three.zone, 3);
    EXPECT_EQ(four.zone, 4);
    EXPECT_EQ((std::vector<float>{three.normal[0], three.normal[1], three.normal[2]}),
              (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(three.distance, 5.0f);
    EXPECT_EQ(three.polyFlags, 0x8000004u);
    EXPECT_EQ(three.firstVertex, 0);
    EXPECT_EQ(three.vertexCount, 6);
    EXPECT_EQ(four.firstVertex, 6);
    // Two squares of zone 4, 6 vertices each, following the 6 of zone 3 although the nodes
    // alternate between the zones.
    EXPECT_EQ(four.vertexCount, 12);
    EXPECT_EQ(three.outline.size(), 4u);
    EXPECT_EQ(four.outline.size(), 4u) << "two squares side by side make one rectangle";
    // One entry per node, in the order added: the plain surface has no mirror, the first and third
    // mirror nodes share record 1, and the second has record 0.
    EXPECT_EQ(g.nodeMirror, (std::vector<int32_t>{-1, 1, 0, 1}));
    (void)inFour, (void)inThree, (void)alsoFour;
    ASSERT_NE(g.mirrorBuffer, 0u);
    const std::vector<WorldVertex>& buffer = device->staticBuffers.at(g.mirrorBuffer);
    ASSERT_EQ(buffer.size(), 18u);
    // The first corner of the square in zone 3, which shows that the buffer follows the order of
    // the records.
    EXPECT_EQ(position(buffer[0]), (Vector{64, 0, 5}));
    // The mirror polygons are drawn as well.
    int32_t drawn = 0;
    for (const LevelBatch& batch : g.batches)
        drawn += batch.vertexCount;
    // Four squares of 6 vertices: the plain one and all three of the mirror.
    EXPECT_EQ(drawn, 24);
}

TEST_F(MirrorSurfaces, TwoSidedMirrorsAreCollectedFromTheFront) {
    zoneInfo(100, 1);
    zoneInfo(200, 2);
    const int32_t mirror = addSurface(nullptr, 0x8000100);
    // Zone 1 lies behind the node and zone 2 in front, so the zone of the record tells which side
    // it was taken from.
    addNode(mirror, square(0, 0, 64), 1, 2);
    build();
    const LevelGeometry& g = geometry();
    ASSERT_EQ(g.batches.size(), 2u) << "both sides are drawn";
    ASSERT_EQ(g.mirrors.size(), 1u);
    EXPECT_EQ(g.mirrors[0].zone, 2);
    EXPECT_EQ(g.mirrors[0].vertexCount, 6);
    EXPECT_EQ(g.mirrors[0].polyFlags, 0x8000100u) << "the surface's own flags";
}

} // namespace
} // namespace hv
