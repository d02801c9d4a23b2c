/*
 * Checks the curved stair made by the native brush builder. A Curved value is turned into a
 * builder record, the fixture builds it, and the tests look at the resulting polys: five for each
 * step, in a fixed order, and one back. They compare corners, treads and volume with values worked
 * out by hand, then check the order of the refusals and the behaviour for extreme input.
 */
#include "NativeBuilderFixture.h"
#include "SolidChecks.h"

#include "brush/BuilderGeometry.h"
#include "core/VectorMath.h"

#include <cmath>
#include <numbers>

namespace hv {
namespace {

// The defaults describe a quarter turn of four steps, so a test names just the parameters it
// changes.
struct Curved {
    double innerRad = 240, stepWidth = 256, stepHeight = 16, numSteps = 4, curveAngle = 90, firstStep = 0,
           ccw = 0, alignSide = 1;
};

NativeBuilderRecord curvedStair(const Curved& c) {
    return {"CurvedStair",
            {{"InnerRad", c.innerRad, true, false},
             {"StepWidth", c.stepWidth, true, false},
             {"StepHeight", c.stepHeight, true, false},
             {"NumSteps", c.numSteps, true, false},
             {"CurveAngle", c.curveAngle},
             {"FirstStep", c.firstStep, true, false},
             {"CCWSelect", c.ccw, false, true},
             {"AlignSide", c.alignSide, false, true}}};
}

class CurvedStairBuilder : public test::NativeBuilderFixture {
protected:
    const std::vector<Poly>& build(const Curved& c) { return NativeBuilderFixture::build(curvedStair(c)); }
    // The search starts from the first corner of the first poly, so the list must not be empty.
    static float lowest(const std::vector<Poly>& polys) {
        float z = polys[0].vertices[0].z;
        for (const Poly& poly : polys)
            for (const Vector& v : poly.vertices)
                z = std::min(z, v.z);
        return z;
    }
    // The result is not normalised; the tests only use the sign of its z, which is positive for a
    // poly that faces up.
    static Vector facing(const Poly& poly) {
        return crossProduct(poly.vertices[1] - poly.vertices[0], poly.vertices[2] - poly.vertices[1]);
    }
};

TEST_F(CurvedStairBuilder, DefaultsAlignTheRadiiToTheFlatSides) {
    const std::vector<Poly>& polys = build(Curved{});
    // Four steps of five polys each plus the back make 21, so the polys of step i start at index 5
    // × i.
    ASSERT_EQ(polys.size(), 21u);
    const char* names[] = {"Step", "Base", "Rise", "Side", "Side"};
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(polys[i].itemName, Name(names[i % 5])) << i;
    EXPECT_EQ(polys[20].itemName, Name("Back"));
    // 240 / cos(11.25°) = 244.7 and 496 / cos(11.25°) = 505.7.
    EXPECT_EQ(polys[0].vertices[0], (Vector{506, 0, -16}));
    // The aligned radii come out as whole units: 505.7 becomes 506 and 244.7 becomes 245.
    EXPECT_EQ(polys[0].vertices[3], (Vector{245, 0, -16}));
    // The flight is 4 × 16 = 64 high and centred on z = 0, so it runs from −32 to 32 with the
    // first tread at −16.
    EXPECT_EQ(lowest(polys), -32);
    EXPECT_EQ(polys[20].vertices[0].z, 32);
}

TEST_F(CurvedStairBuilder, WithoutAlignSideTheCornersLieOnTheRadii) {
    const std::vector<Poly>& polys = build({.alignSide = 0});
    // Each of the four steps turns 90 / 4 = 22.5 degrees. The tolerance below leaves room for
    // coordinates being cut down to ten-thousandths.
    const double a = 22.5 * std::numbers::pi / 180;
    EXPECT_EQ(polys[0].vertices[0], (Vector{496, 0, -16}));
    test::expectNear(polys[0].vertices[1],
                     {static_cast<float>(496 * std::cos(a)), static_cast<float>(496 * std::sin(a)), -16}, 2e-4f);
    EXPECT_EQ(polys[0].vertices[3], (Vector{240, 0, -16}));
    // The back lies along the Y axis.
    EXPECT_EQ(polys[20].vertices, (std::vector<Vector>{{0, 240, 32}, {0, 496, 32}, {0, 496, -32}, {0, 240, -32}}));
    // The first riser reaches from the base, the second from the first tread.
    EXPECT_EQ(polys[2].vertices[1].z, -32);
    EXPECT_EQ(polys[7].vertices[1].z, -16);
}

TEST_F(CurvedStairBuilder, TheFirstStepRoundsHalvesToEven) {
    const struct {
        double first, steps;
        float base;
        std::vector<float> treads;
    } cases[] = {
        {8, 2, -28, {-4, 12}},
        {1.5, 4, -35, {-17, -1, 15, 31}},
        {2.5, 4, -35, {-17, -1, 15, 31}},
        {-0.5, 4, -32, {-16, 0, 16, 32}},
    };
    // With first = 8 and two steps the height is 2 × 16 + 8 = 40. Half of it below zero is −20,
    // the base lies another 8 lower at −28, and the treads are at −20 + 16 = −4 and 12. Both 1.5
    // and 2.5 round to 2, which gives floor(−66 / 2) = −33 and a base of −35, while −0.5 rounds to
    // 0 and is accepted.
    for (const auto& c : cases) {
        const std::vector<Poly>& polys = build({.numSteps = c.steps, .firstStep = c.first});
        EXPECT_EQ(lowest(polys), c.base) << c.first;
        for (size_t i = 0; i < c.treads.size(); ++i)
            EXPECT_EQ(polys[5 * i].vertices[0].z, c.treads[i]) << c.first << " step " << i;
    }
    // A fractional width is rounded down.
    EXPECT_EQ(build({.stepWidth = 256.7, .alignSide = 0})[0].vertices[0], (Vector{496, 0, -16}));
}

TEST_F(CurvedStairBuilder, TheVolumeIsTheSumOfTheWedgeColumns) {
    for (double angle : {30.0, 90.0, 179.0, 270.0, 359.0})
        for (double steps : {1.0, 2.0, 7.0})
            for (double first : {0.0, 12.0})
                for (double ccw : {0.0, 1.0}) {
                    // A single step of half a turn or more is refused by the builder, so there is
                    // no volume to compare.
                    if (steps == 1 && angle >= 180)
                        continue;
                    const Curved c{.numSteps = steps, .curveAngle = angle, .firstStep = first, .ccw = ccw, .alignSide = 0};
                    const std::vector<Poly>& polys = build(c);
                    EXPECT_EQ(polys.size(), static_cast<size_t>(5 * steps + 1));
                    // The quotient 360 / angle is taken in single precision before it is widened.
                    // For 90 degrees and two steps it is 4, so each step turns 2π / 4 / 2 = π / 4.
                    const double d = 2 * std::numbers::pi / static_cast<double>(360.0f / static_cast<float>(angle)) / steps;
                    // With one step and first = 12, b is floor(−28 / 2) = −14 and the base is −26.
                    // The tread at −14 + 16 = 2 is then 28 above the base, which is the step
                    // height plus first.
                    const double b = std::floor(-(steps * 16 + first) / 2), base = b - first;
                    double expected = 0;
                    // Corners are joined by straight edges, so a step's footprint is the
                    // difference of two triangles, each half the sine of the turn times its radius
                    // squared, and not a slice of a ring.
                    for (int i = 1; i <= steps; ++i)
                        expected += 0.5 * std::sin(d) * (496.0 * 496 - 240.0 * 240) * (b + i * 16 - base);
                    EXPECT_NEAR(test::volume(polys), expected, 1e-4 * expected)
                        << angle << " " << steps << " " << first << " " << ccw;
                }
}

TEST_F(CurvedStairBuilder, TurningTheOtherWayMirrorsTheFlight) {
    // build returns a reference, so this result is copied before the next build can replace what
    // it refers to.
    const std::vector<Poly> clockwise = build({.alignSide = 0});
    const std::vector<Poly>& mirrored = build({.ccw = 1, .alignSide = 0});
    ASSERT_EQ(mirrored.size(), clockwise.size());
    for (size_t i = 0; i < mirrored.size(); ++i) {
        ASSERT_EQ(mirrored[i].vertices.size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            // Mirroring in Y reverses the winding, so the builder lists the corners the other way
            // round to keep the faces outward: corner 3 − k matches corner k. The tolerance is
            // needed because rounding always cuts downwards, which makes y and −y differ by up to
            // a ten-thousandth.
            const Vector& m = mirrored[i].vertices[3 - k];
            const Vector& c = clockwise[i].vertices[k];
            test::expectNear(m, {c.x, -c.y, c.z}, 2e-4f, "mirrored corner");
        }
    }
    // Treads still face up.
    EXPECT_GT(facing(mirrored[0]).z, 0);
}

TEST_F(CurvedStairBuilder, ChecksRunInOrderAndLeaveTheBrushAlone) {
    const char* spiral = "Use Spiral Staircase for 360 degree or greater angles.";
    const char* firstStep = "FirstStep must be zero(0) or greater.";
    const char* positive = "All Values must be greater than 0.";
    const char* half = "A single step must turn less than 180 degrees.";
    const char* zero = "Division by zero";
    // Some cases depend on rounding that comes before the check: a first step of −0.6 rounds to −1
    // and is refused, and a width of 0.9 is cut to 0. An inner radius of −300 with a width of 256
    // leaves even the outer radius negative.
    expectRefusals({
        {curvedStair({.curveAngle = 360}), spiral},
        {curvedStair({.innerRad = 0, .curveAngle = 360.5, .firstStep = -3}), spiral},
        {curvedStair({.firstStep = -0.6}), firstStep},
        {curvedStair({.innerRad = 0, .firstStep = -1}), firstStep},
        {curvedStair({.innerRad = 0}), positive},
        {curvedStair({.stepWidth = 0}), positive},
        {curvedStair({.stepWidth = 0.9}), positive},
        {curvedStair({.stepHeight = 0}), positive},
        {curvedStair({.numSteps = 0, .curveAngle = 0}), positive},
        {curvedStair({.innerRad = -300, .stepWidth = 256}), positive},
        {curvedStair({.curveAngle = -90}), positive},
        {curvedStair({.numSteps = 0, .curveAngle = -90}), positive},
        {{"CurvedStair", {}}, positive},
        {curvedStair({.numSteps = 1, .curveAngle = 180}), half},
        {curvedStair({.numSteps = 1, .curveAngle = 270}), half},
        {curvedStair({.curveAngle = 0}), zero},
    });
    // Four steps over 359 degrees turn just under 90 degrees each, so neither angle check applies.
    EXPECT_EQ(build({.curveAngle = 359}).size(), 21u);
    // One step just short of half a turn still climbs.
    const std::vector<Poly>& single = build({.numSteps = 1, .curveAngle = 179});
    ASSERT_EQ(single.size(), 6u);
    EXPECT_GT(facing(single[0]).z, 0);
    // The second poly of a step is its base, which must face down.
    EXPECT_LT(facing(single[1]).z, 0);
}

TEST_F(CurvedStairBuilder, HugeCountsAndRadiiStayDefined) {
    // A billion steps would need five billion polys; the lowered bound ends the build early and
    // turns it into an ordinary refusal.
    setBuilderPolyLimit(1000);
    UObject* target = brushActor();
    std::string error;
    const bool built = buildSpecialBrush(curvedStair({.numSteps = 1e9}), target, &error);
    // The bound is process-wide, so it is put back as soon as the build returns.
    setBuilderPolyLimit(maxBuilderPolys);
    EXPECT_FALSE(built);
    EXPECT_EQ(error, "The brush would have more than 1000 polygons");
    EXPECT_TRUE(polysOf(target).empty());

    // The outer radius passes the int range; a step of almost half a turn divides by a cosine near 0.
    const std::vector<Poly>& wide = build({.innerRad = 3e10, .stepWidth = 3e10, .numSteps = 2, .curveAngle = 359.99});
    // Two steps over 359.99 degrees have a half angle of 89.9975 degrees, whose cosine is about
    // 4.4e−5. Alignment therefore stretches the radius about 23,000 times, and the corner must
    // still be a large number.
    EXPECT_EQ(wide.size(), 11u);
    EXPECT_GT(std::fabs(wide[0].vertices[0].x), 1e13f);
}

} // namespace
} // namespace hv
