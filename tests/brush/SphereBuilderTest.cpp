/*
 * Builds spheres from parameter records and checks the polygons that reach the brush. The fixture
 * runs the builder, and the tests compare exact corners, names and counts, or pass the polygons to
 * the closed and volume checks. Refused records must give the right message and leave the brush
 * without change. The polygon limit is shared state, so the test that lowers it also puts it back.
 */
#include "NativeBuilderFixture.h"
#include "SolidChecks.h"

#include "brush/BuilderGeometry.h"
#include "vm/offsets/Offsets.h"

#include <cmath>
#include <numbers>

namespace hv {
namespace {

// Makes a record from the outer and inner radius, the number of slices around the axis, the number
// of bands from pole to pole, and the hollow switch, where 0 means solid.
NativeBuilderRecord sphere(double outer, double inner, double radial, double vertical, double hollow) {
    return {"Sphere",
            {{"OuterRadius", outer, true, false},
             {"InnerRadius", inner, true, false},
             {"RadialStripes", radial, true, false},
             {"VerticalStripes", vertical, true, false},
             {"IsHollow", hollow, false, true}}};
}

using SphereBuilder = test::NativeBuilderFixture;

TEST_F(SphereBuilder, DefaultsGiveEightSlicesOfFourBandsOfEqualHeight) {
    const std::vector<Poly>& polys = build(specialBrushDefaults()[3]);
    ASSERT_EQ(polys.size(), 32u);
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name("DOME"));
    for (const Poly& poly : polys) {
        EXPECT_EQ(poly.itemName, Name("OUTSIDE"));
        EXPECT_EQ(poly.polyFlags, 0u);
    }
    // Polygons come slice by slice, from the bottom band up, so 0 to 3 are the first slice. A band
    // is 1024 / 4 = 256 high, and the ring at z = -256 has the radius sqrt(512² - 256²), about
    // 443.405. At the poles a band is a triangle.
    EXPECT_EQ(polys[0].vertices,
              (std::vector<Vector>{{0, 0, -512}, {313.5346f, 313.5346f, -256}, {443.4049f, 0, -256}}));
    EXPECT_EQ(polys[1].vertices, (std::vector<Vector>{{443.4049f, 0, -256},
                                                      {313.5346f, 313.5346f, -256},
                                                      {362.0386f, 362.0386f, 0},
                                                      {512, 0, 0}}));
    // The top band leaves its pole corner at a0 out.
    EXPECT_EQ(polys[3].vertices,
              (std::vector<Vector>{{443.4049f, 0, 256}, {313.5346f, 313.5346f, 256}, {0, 0, 512}}));
    EXPECT_TRUE(test::closed(polys));
}

TEST_F(SphereBuilder, RingHeightsAndTheLastSliceRoundAsTheyFall) {
    // Thirds of the height round downwards on both sides.
    const std::vector<Poly>& thirds = build(sphere(512, 496, 8, 3, 0));
    EXPECT_EQ(thirds[0].vertices[1].z, -170.6667f);
    EXPECT_EQ(thirds[2].vertices[0].z, 170.6666f);

    const std::vector<Poly>& polys = build(sphere(512, 496, 3, 2, 0));
    ASSERT_EQ(polys.size(), 6u);
    EXPECT_EQ(polys[0].vertices[1], (Vector{-256, 443.4049f, 0}));
    // With two bands to a slice, polygon 2 is the bottom band of the second slice and polygons 4
    // and 5 are the third slice.
    EXPECT_EQ(polys[2].vertices[1], (Vector{-256, -443.405f, 0}));
    // The last slice ends at angle 0 exactly.
    EXPECT_EQ(polys[4].vertices[1], (Vector{512, 0, 0}));
    EXPECT_EQ(polys[5].vertices[1], (Vector{512, 0, 0}));
}

TEST_F(SphereBuilder, AHollowSphereFollowsEachOutsidePolyWithItsReversedInside) {
    const std::vector<Poly>& polys = build(sphere(512, 496, 8, 4, 1));
    ASSERT_EQ(polys.size(), 64u);
    for (size_t i = 0; i < polys.size(); ++i)
        EXPECT_EQ(polys[i].itemName, Name(i % 2 == 0 ? "OUTSIDE" : "INSIDE")) << i;
    // The inner ring lies at -496 + 248 = -248. The pole comes last here and first in the outside
    // polygon, which is the reversed winding.
    EXPECT_EQ(polys[1].vertices,
              (std::vector<Vector>{{429.5485f, 0, -248}, {303.7367f, 303.7367f, -248}, {0, 0, -496}}));
    EXPECT_TRUE(test::closed(polys));
}

TEST_F(SphereBuilder, VolumesApproachTheBallAndTheShell) {
    const double ball = 4.0 / 3 * std::numbers::pi;
    const double solid = test::volume(build(sphere(300, 1, 64, 48, 0)));
    EXPECT_GT(solid, 0.98 * ball * 300 * 300 * 300);
    // The corners lie on the ball and the flat faces cut inside it, so the solid stays below the
    // ball's volume.
    EXPECT_LT(solid, ball * 300 * 300 * 300);
    const double shell = test::volume(build(sphere(300, 200, 64, 48, 1)));
    EXPECT_GT(shell, 0.98 * ball * (300.0 * 300 * 300 - 200.0 * 200 * 200));
    // The cavity is cut short in the same way and takes away less than its ball, so the shell has
    // no strict upper limit at the exact value and gets a margin.
    EXPECT_LT(shell, 1.02 * ball * (300.0 * 300 * 300 - 200.0 * 200 * 200));
}

TEST_F(SphereBuilder, WholeNumbersAndUncheckedSigns) {
    // 47.9 counts as 47, 3.9 slices as 3, 2.9 bands as 2.
    const std::vector<Poly>& polys = build(sphere(47.9, 30, 3.9, 2.9, 0));
    ASSERT_EQ(polys.size(), 6u);
    EXPECT_EQ(polys[0].vertices[0], (Vector{0, 0, -47}));
    // A gap of exactly 10 between the radii passes for a solid sphere, as the gap counts only for
    // a hollow one. There 512 - 501 = 11 is enough.
    EXPECT_EQ(build(sphere(40, 30, 8, 4, 0)).size(), 32u);
    EXPECT_EQ(build(sphere(512, 501, 8, 4, 1)).size(), 64u);
    // A negative radius mirrors every point through the centre, turning the faces inward.
    const std::vector<Poly>& mirrored = build(sphere(-512, 496, 8, 4, 0));
    ASSERT_EQ(mirrored.size(), 32u);
    EXPECT_LT(test::volume(mirrored), 0);
}

TEST_F(SphereBuilder, ChecksRunInOrderAndLeaveTheBrushAlone) {
    const char* nonzero = "You must give all numbers, and they all must be nonzero";
    // Records with several faults fix the order of the checks: zeros first, then the gap of a
    // hollow sphere, then radial and last vertical stripes. The 0.5 counts as 0, while -8 is
    // nonzero and fails later as too few.
    expectRefusals({
        {{"Sphere", {}}, nonzero},
        {sphere(512, 0, 8, 4, 0), nonzero},
        {sphere(0, 496, 8, 4, 0), nonzero},
        {sphere(512, 496, 0.5, 4, 0), nonzero},
        {sphere(512, 496, 8, 0, 0), nonzero},
        {sphere(512, 0, 2, 1, 1), nonzero},
        {sphere(512, 502, 8, 4, 1), "The Outer Radius must be more than 10 greater than the Inner Radius"},
        {sphere(512, 502, 2, 1, 1), "The Outer Radius must be more than 10 greater than the Inner Radius"},
        {sphere(40, 30, 2, 4, 0), "You need at least 3 radial stripes"},
        {sphere(40, 30, -8, 1, 0), "You need at least 3 radial stripes"},
        {sphere(40, 30, 8, 1, 0), "You need at least 2 vertical stripes"},
        {sphere(40, 30, 8, -4, 0), "You need at least 2 vertical stripes"},
    });
}

TEST_F(SphereBuilder, UncappedStripesEndAtThePolyBound) {
    setBuilderPolyLimit(1000);
    UObject* target = brushActor();
    std::string error;
    const bool built = buildSpecialBrush(sphere(512, 496, 1e9, 1e9, 1), target, &error);
    // The limit goes back before the results are checked, so later tests build under the usual
    // one.
    setBuilderPolyLimit(maxBuilderPolys);
    EXPECT_FALSE(built);
    EXPECT_EQ(error, "The brush would have more than 1000 polygons");
    EXPECT_TRUE(polysOf(target).empty());
}

} // namespace
} // namespace hv
