/*
 * Tests cutting a brush with a plane. clipPlaneFromMarkers turns world-space markers into a point
 * and a normal in the brush's own space; clipPolysByPlane cuts a list of polys with them and
 * returns a new list, and clipBrush does the same to a model's polys in place, merging and
 * rebuilding them or leaving them as they were when it returns false. What lies behind the plane
 * is kept, and the opening is closed by a cap facing along the normal. The results are checked by
 * volume, area and closedness more than by exact corners.
 */
#include "BrushFixture.h"
#include "SolidChecks.h"

#include "brush/BrushClip.h"
#include "brush/PrimitiveBrushes.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "vm/offsets/Offsets.h"

#include <cmath>
#include <limits>
#include <set>

namespace hv {
namespace {

using test::closed;
using test::expectNear;
using test::polyOf;
using test::volume;

// Twice the poly's area along its normal.
Vector doubleArea(const Poly& p) {
    // Sums the cross products of a triangle fan around corner 0. A 2 by 3 rectangle gives a vector
    // of length 12, twice its area of 6. Fewer than three corners give zero, as the loop doesn't
    // run.
    Vector sum;
    for (size_t i = 1; i + 1 < p.vertices.size(); ++i)
        sum = sum + cross(p.vertices[i] - p.vertices[0], p.vertices[i + 1] - p.vertices[0]);
    return sum;
}

double area(const Poly& p) {
    return std::sqrt(static_cast<double>(sizeSquared(doubleArea(p)))) / 2;
}

// Zero for a closed surface, whatever T-junctions its faces meet at.
Vector vectorArea(const std::vector<Poly>& polys) {
    // The factor of two from doubleArea stays in, which doesn't matter for a sum that is compared
    // with zero.
    Vector sum;
    for (const Poly& p : polys)
        sum = sum + doubleArea(p);
    return sum;
}

// An L-shaped section, (0,0)-(200,100) and (0,100)-(100,200), raised from z 0 to 100. The outline is cut at
// every corner of the three squares that make the caps, so the solid is closed without T-junctions.
std::vector<Poly> lPrism() {
    const float h = 100;
    const std::vector<std::pair<float, float>> outline = {{0, 0},     {100, 0},   {200, 0}, {200, 100},
                                                          {100, 100}, {100, 200}, {0, 200}, {0, 100}};
    std::vector<Poly> polys;
    // The outline runs counter-clockwise seen from above, so each wall faces outwards: the edge
    // from (0,0) to (100,0) gives a wall facing -Y. The modulo joins the last corner to the first.
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto [ax, ay] = outline[i];
        const auto [bx, by] = outline[(i + 1) % outline.size()];
        polys.push_back(polyOf({{ax, ay, 0}, {bx, by, 0}, {bx, by, h}, {ax, ay, h}}));
    }
    // Each square is used twice, counter-clockwise for the top and in reverse for the floor so
    // that it faces down. With the eight walls that makes 14 polys.
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{0, 0}, {100, 0}, {0, 100}}) {
        polys.push_back(polyOf({{x, y, h}, {x + 100, y, h}, {x + 100, y + 100, h}, {x, y + 100, h}}));
        polys.push_back(polyOf({{x, y + 100, 0}, {x + 100, y + 100, 0}, {x + 100, y, 0}, {x, y, 0}}));
    }
    return polys;
}

class BrushClip : public test::BrushFixture {};

TEST_F(BrushClip, TwoMarkersMakeAPlaneAlongTheViewAxis) {
    UObject* actor = brushActor();
    struct Case {
        std::vector<Vector> markers;
        int32_t axis;
        Vector normal;
    };
    // With two markers the third point is marker 0 moved 64 units down the view axis. In the first
    // case (100,0,0) × (0,0,-64) gives +Y. Swapping the markers turns the normal round, and so the
    // side that is cut away.
    const Case cases[] = {
        {{{0, 0, 0}, {100, 0, 0}}, 2, {0, 1, 0}},
        {{{100, 0, 0}, {0, 0, 0}}, 2, {0, -1, 0}},
        // Marker 0 moved down X: (0,100,0) × (−64,0,0) points up.
        {{{0, 0, 0}, {0, 100, 0}}, 0, {0, 0, 1}},
        {{{0, 0, 0}, {0, 0, 100}}, 1, {1, 0, 0}},
        // A third marker replaces the axis; a fourth is ignored.
        {{{0, 0, 0}, {100, 0, 0}, {0, 0, 64}, {5, 5, 5}}, 2, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        // The point starts away from all the markers, so finding marker 0 in it shows that it was
        // written.
        Vector point{9, 9, 9};
        Vector normal;
        ASSERT_TRUE(clipPlaneFromMarkers(*actor, c.markers, c.axis, point, normal));
        expectNear(normal, c.normal, 1e-6f);
        expectNear(point, c.markers[0], 1e-6f);
    }
}

TEST_F(BrushClip, MarkersGivingNoPlaneOrAFrameWithoutInverseFail) {
    UObject* actor = brushActor();
    const std::vector<Vector> good = {{0, 0, 0}, {100, 0, 0}};
    // No markers, one marker, two in the same place, and three on a line: none of these spans a
    // plane.
    const std::vector<std::vector<Vector>> bad = {
        {}, {{0, 0, 0}}, {{5, 5, 5}, {5, 5, 5}}, {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}}};
    const Vector untouched{7, 7, 7};
    Vector point = untouched;
    Vector normal = untouched;
    for (const auto& markers : bad)
        EXPECT_FALSE(clipPlaneFromMarkers(*actor, markers, 2, point, normal));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A zero factor flattens the brush along Y and a NaN can't be inverted, so the markers can't
    // be taken into brush space although they are good ones.
    for (const Vector factors : {Vector{1, 0, 1}, Vector{1, nan, 1}}) {
        setScale(actor, offsets::Brush::PostScale, factors);
        EXPECT_FALSE(clipPlaneFromMarkers(*actor, good, 2, point, normal));
    }
    EXPECT_EQ(point, untouched);
    EXPECT_EQ(normal, untouched);
}

TEST_F(BrushClip, AMirroredBrushLosesTheSameWorldSide) {
    UObject* plain = brushActor();
    UObject* mirrored = brushActor();
    // World y is now the negative of brush y. To remove the same world side, the plane's normal
    // must come out reversed in brush space; otherwise the mirrored brush would lose the wrong
    // half.
    setScale(mirrored, offsets::Brush::MainScale, {1, -1, 1});
    const std::vector<Vector> markers = {{0, 0, 0}, {100, 0, 0}};
    for (UObject* actor : {plain, mirrored}) {
        makeCubeBrush(*modelOf(actor)->polys, nullptr, 256, 256, 256);
        Vector point;
        Vector normal;
        ASSERT_TRUE(clipPlaneFromMarkers(*actor, markers, 2, point, normal));
        ASSERT_TRUE(clipBrush(*modelOf(actor), point, normal));
        // What remains lies at world y ≤ 0: brush y times the mirror's sign.
        const float sign = actor == mirrored ? -1.0f : 1.0f;
        for (const Poly& p : polysOf(actor))
            for (const Vector& v : p.vertices)
                EXPECT_LE(v.y * sign, 0.0f);
    }
}

// A cube from -128 to 128 on each axis with one texture on all its faces but the first. The odd
// texture shows which poly the cap copies its own from.
class BrushCut : public test::BrushFixture {
protected:
    void SetUp() override {
        BrushFixture::SetUp();
        actor = brushActor();
        makeCubeBrush(*modelOf(actor)->polys, test::makeObject<UObject>("Stone"), 256, 256, 256);
        first = test::makeObject<UObject>("Trim");
        polysOf(actor).front().texture = first;
    }
    UObject* actor = nullptr;
    UObject* first = nullptr;
};

TEST_F(BrushCut, ACubeCutAtItsMiddleKeepsTheBackHalfClosedByACap) {
    ASSERT_TRUE(clipBrush(*modelOf(actor), {0, 0, 0}, {0, 0, 1}));
    const std::vector<Poly>& polys = polysOf(actor);
    ASSERT_EQ(polys.size(), 6u);
    EXPECT_TRUE(closed(polys));
    EXPECT_DOUBLE_EQ(volume(polys), 256.0 * 256 * 128);
    int caps = 0;
    for (const Poly& p : polys) {
        // The two highest flag bits must be clear in the polys that clipBrush leaves in the model.
        EXPECT_EQ(p.polyFlags & 0xC0000000u, 0u);
        for (const Vector& v : p.vertices)
            EXPECT_LE(v.z, 0.0f);
        // The cube's own top lies in front of the plane and is gone, so a poly facing up can only
        // be the cap.
        if (p.normal.z > 0.99f) {
            ++caps;
            EXPECT_EQ(p.texture, first);
            EXPECT_DOUBLE_EQ(area(p), 256.0 * 256);
        }
    }
    EXPECT_EQ(caps, 1);
}

TEST_F(BrushCut, TheCapSquareIsWoundAboutTheNormalWithItsOwnAxes) {
    const std::vector<Poly> result = clipPolysByPlane(polysOf(actor), {0, 0, 10}, {0, 0, 1});
    // A horizontal cut takes X as its up axis: e1 = X × Z = −Y, e2 = Z × −Y = X.
    const Poly& cap = result.back();
    expectNear(cap.textureU, {0, -1, 0}, 1e-6f);
    expectNear(cap.textureV, {1, 0, 0}, 1e-6f);
    expectNear(cap.normal, {0, 0, 1}, 1e-6f);
    // The cap comes last with a link of its own, after the kept faces, whose links equal their
    // positions. Here the floor and four walls take 0 to 4 and the cap takes 5.
    EXPECT_EQ(cap.link, static_cast<int32_t>(result.size() - 1));
    for (const Vector& v : cap.vertices)
        EXPECT_FLOAT_EQ(v.z, 10.0f);
    EXPECT_NEAR(area(cap), 256.0 * 256, 1e-2);
    for (size_t i = 0; i + 1 < result.size(); ++i)
        EXPECT_EQ(result[i].link, static_cast<int32_t>(i));
}

TEST_F(BrushCut, WhollyBehindKeepsEveryPolyAndWhollyInFrontChangesNothing) {
    const std::vector<Poly> before = polysOf(actor);
    // The plane misses the cube, which lies wholly behind it. That counts as success with nothing
    // to remove.
    ASSERT_TRUE(clipBrush(*modelOf(actor), {0, 0, 500}, {0, 0, 1}));
    ASSERT_EQ(polysOf(actor).size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(polysOf(actor)[i].vertices, before[i].vertices);

    // Now the whole cube is in front and nothing would remain, so the call fails and the polys
    // must stay as they were.
    EXPECT_FALSE(clipBrush(*modelOf(actor), {0, 0, -500}, {0, 0, 1}));
    ASSERT_EQ(polysOf(actor).size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(polysOf(actor)[i].vertices, before[i].vertices);
}

// A cut that leaves three polys or fewer once merged and rebuilt puts the polys back as they were.
TEST_F(BrushCut, ACutLeavingTooLittleAfterTheRebuildRestoresThePolys) {
    std::vector<Poly>& polys = polysOf(actor);
    // Three squares behind the cut and a speck that the rebuild drops: four polys cut, three rebuilt.
    polys.clear();
    // Squares ten wide at steps of twenty leave gaps between them, so merging can't join them and
    // the count stays predictable.
    for (float x : {0.0f, 20.0f, 40.0f})
        polys.push_back(polyOf({{x, 0, -50}, {x + 10, 0, -50}, {x + 10, 10, -50}, {x, 10, -50}}));
    Poly speck;
    speck.vertices = {{0, 0, -60}, {0.001f, 0, -60}, {0, 0.001f, -60}};
    speck.normal = {0, 0, 1};
    polys.push_back(speck);
    const std::vector<Poly> before = polys;
    // No poly crosses the plane, so there is no cap to add to the count. Four polys pass the cut
    // itself, and the failure comes from the count after the rebuild.
    EXPECT_FALSE(clipBrush(*modelOf(actor), {0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(polys.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(polys[i].vertices, before[i].vertices);
}

TEST_F(BrushClip, AnLShapedPrismCutThroughBothArmsIsCappedByItsSection) {
    const std::vector<Poly> prism = lPrism();
    ASSERT_TRUE(closed(prism));
    ASSERT_DOUBLE_EQ(volume(prism), 30000.0 * 100);

    const std::vector<Poly> result = clipPolysByPlane(prism, {0, 0, 50}, {0, 0, 1});
    std::set<int32_t> capLinks;
    double capArea = 0;
    for (const Poly& p : result)
        if (p.normal.z > 0.99f) {
            // An L is not convex, so its cap may take several polys. They must all share one link,
            // which marks them as pieces of a single face, and their areas must add up to the
            // whole section.
            capLinks.insert(p.link);
            capArea += area(p);
            EXPECT_EQ(p.polyFlags & 0x80000000u, 0u);
        }
    ASSERT_EQ(capLinks.size(), 1u);
    EXPECT_NEAR(capArea, 30000.0, 1e-2);

    UObject* actor = brushActor(prism);
    ASSERT_TRUE(clipBrush(*modelOf(actor), {0, 0, 50}, {0, 0, 1}));
    // The cap meets the walls with T-junctions, so closed is checked by the faces' vector areas cancelling.
    const Vector flux = vectorArea(polysOf(actor));
    EXPECT_LT(std::sqrt(static_cast<double>(sizeSquared(flux))), 1e-2);
    EXPECT_NEAR(volume(polysOf(actor)), 30000.0 * 50, 1.0);
    for (const Poly& p : polysOf(actor))
        for (const Vector& v : p.vertices)
            EXPECT_LE(v.z, 50.0f);
}

TEST_F(BrushClip, NonSolidPolysAreClippedButShapeNoCap) {
    std::vector<Poly> prism = lPrism();
    // Flag 0x08 on all the faces is the one difference from the prism that was capped in the test
    // before.
    for (Poly& p : prism)
        p.polyFlags |= 0x08;
    const std::vector<Poly> result = clipPolysByPlane(prism, {0, 0, 50}, {0, 0, 1});
    // The walls' back halves and the three floor squares, no cap.
    EXPECT_EQ(result.size(), 11u);
}

} // namespace
} // namespace hv
