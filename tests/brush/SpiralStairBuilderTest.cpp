/*
 * Builds spiral stairs from parameter records and checks the resulting polygons by count, order,
 * item name, corner position and enclosed volume. Each test overrides a few fields of a default
 * parameter set, which is turned into a property record and passed to the fixture's builder; the
 * returned polygon list is then measured. Expected volumes come from closed formulas for sectors
 * of a regular polygon, so a missing, doubled or reversed face shows up as a wrong sum. Further
 * tests pin the order of the refusal messages and the limit on the number of polygons.
 */
#include "NativeBuilderFixture.h"
#include "SolidChecks.h"

#include "brush/BuilderGeometry.h"
#include "core/VectorMath.h"
#include "vm/offsets/Offsets.h"

#include <cmath>
#include <numbers>

namespace hv {
namespace {

// Holds the builder's parameters as doubles, counts and switches included, so that a test can pass
// fractions such as 64.9 or counts such as 1e9. Designated initialisers must follow the order of
// declaration: stepThickness has to be named before numSteps, and alignSide before clockwise.
struct Spiral {
    double outerSRad = 240, innerSRad = 64, stepHeight = 16, stepThickness = 32, outerWallRadius = 256,
           numSteps = 8, cycleNum = 8, alignSide = 1, clockwise = 1, intFill = 0, extFill = 0, ceilingSloped = 0,
           surfaceSloped = 0;
};

// Pairs each field with its property name. The seven dimensions and counts set the first of the
// two flags, the six switches the second; a new parameter has to be added here as well as in the
// struct, or its value never reaches the builder.
NativeBuilderRecord spiralStair(const Spiral& s) {
    return {"SpiralStair",
            {{"OuterSRad", s.outerSRad, true, false},
             {"InnerSRad", s.innerSRad, true, false},
             {"StepHeight", s.stepHeight, true, false},
             {"StepThickness", s.stepThickness, true, false},
             {"OuterWallRadius", s.outerWallRadius, true, false},
             {"NumSteps", s.numSteps, true, false},
             {"CycleNum", s.cycleNum, true, false},
             {"AlignSide", s.alignSide, false, true},
             {"Clockwise", s.clockwise, false, true},
             {"IntFill", s.intFill, false, true},
             {"ExtFill", s.extFill, false, true},
             {"CeilingSloped", s.ceilingSloped, false, true},
             {"SurfaceSloped", s.surfaceSloped, false, true}}};
}

class SpiralStairBuilder : public test::NativeBuilderFixture {
protected:
    // Hides the fixture's function of the same name, hence the qualified call. Taking the struct
    // lets tests write build({.alignSide = 0}) and keep the defaults for the rest.
    const std::vector<Poly>& build(const Spiral& s) { return NativeBuilderFixture::build(spiralStair(s)); }
    // Collects the polygons with one item name in list order, so front() and back() are the first
    // and last built of that name. The pointers refer into the given vector and are good only as
    // long as its elements stay in place.
    static std::vector<const Poly*> named(const std::vector<Poly>& polys, const char* item) {
        std::vector<const Poly*> found;
        for (const Poly& poly : polys)
            if (poly.itemName == Name(item))
                found.push_back(&poly);
        return found;
    }
    // Distance from the vertical axis; z is ignored, so corners at different heights can share one
    // expected radius. The floats are widened first so that the arithmetic runs in double.
    static double radiusOf(const Vector& v) { return std::hypot(double{v.x}, double{v.y}); }
    // Angle around the vertical axis in the range -180 to 180, measured from the positive x axis
    // towards positive y.
    static double degreesOf(const Vector& v) { return std::atan2(double{v.y}, double{v.x}) * 180 / std::numbers::pi; }
};

TEST_F(SpiralStairBuilder, DefaultsGiveFreeSlabsWithRadiiOnTheFlatSides) {
    const std::vector<Poly>& polys = build(Spiral{});
    // Six faces for each of the eight steps: two runs of eight named Step, sixteen named Rise,
    // then sixteen that begin with Inner and Outer.
    ASSERT_EQ(polys.size(), 48u);
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name("SPIRAL"));
    const char* order[] = {"Step", "Step", "Rise", "Inner"};
    const size_t firsts[] = {0, 8, 16, 32};
    for (size_t g = 0; g < 4; ++g)
        EXPECT_EQ(polys[firsts[g]].itemName, Name(order[g])) << g;
    EXPECT_EQ(polys[33].itemName, Name("Outer"));
    // Turning clockwise walks the underside (Ri, 0), (Ro, 0), (Ro, 1), (Ri, 1) backwards.
    const Poly& underside = polys[0];
    // With alignSide on, the radius is measured to the middle of a side, so a corner lies farther
    // out by 1 / cos of half a sector. Eight steps per turn make a sector of 45°, so 64 becomes 64
    // / cos 22.5° = 69.273.
    EXPECT_NEAR(radiusOf(underside.vertices[0]), 64 / std::cos(std::numbers::pi / 8), 2e-4);
    EXPECT_NEAR(radiusOf(underside.vertices[1]), 240 / std::cos(std::numbers::pi / 8), 2e-4);
    EXPECT_NEAR(radiusOf(underside.vertices[0]), 69.273, 1e-3);
    EXPECT_NEAR(radiusOf(underside.vertices[1]), 259.774, 1e-3);
    EXPECT_NEAR(degreesOf(underside.vertices[0]), 67.5, 1e-4);
    EXPECT_NEAR(degreesOf(underside.vertices[3]), 22.5, 1e-4);
    EXPECT_EQ(underside.vertices[0].z, -64);
    // Starting both extremes at zero is enough because the stair reaches below and above z = 0.
    float low = 0, high = 0;
    for (const Poly& poly : polys)
        for (const Vector& v : poly.vertices) {
            low = std::min(low, v.z);
            high = std::max(high, v.z);
        }
    // The stair starts at minus half of 8 * 16, which is -64. The last step starts seven rises
    // higher and is 32 thick: -64 + 7 * 16 + 32 = 80.
    EXPECT_EQ(low, -64);
    EXPECT_EQ(high, 80);

    // Without alignSide the corners themselves lie at the given radius.
    EXPECT_NEAR(radiusOf(build({.alignSide = 0})[0].vertices[1]), 240, 2e-4);
    const std::vector<Poly>& walled = build({.outerWallRadius = 300, .extFill = 1});
    // 300 / cos 22.5° = 324.7, rounded; the steps' own outer sides give way to the wall.
    EXPECT_NEAR(radiusOf(named(walled, "Outer").front()->vertices[0]), 325, 2e-3);
}

// Checks separate steps for both turning directions, with slabs thinner than, equal to and thicker
// than the rise, and with less and more than one turn. Five steps leave part of the turn open,
// twelve go round one and a half times.
TEST_F(SpiralStairBuilder, FreeSlabsHoldTheirSectorPrisms) {
    for (double clockwise : {0.0, 1.0})
        for (double thickness : {8.0, 16.0, 40.0})
            for (double steps : {1.0, 5.0, 12.0}) {
                const std::vector<Poly>& polys = build({.stepThickness = thickness, .numSteps = steps,
                                                        .alignSide = 0, .clockwise = clockwise});
                EXPECT_EQ(polys.size(), static_cast<size_t>(6 * steps));
                // A sector between radii Ro and Ri has the area sin 45° / 2 * (Ro² - Ri²), the
                // difference of two triangles with their tips on the axis. With 240 and 64 that is
                // about 18916, multiplied by the thickness and the number of steps. This holds
                // because alignSide is 0; otherwise both radii would have to be divided by cos
                // 22.5° first.
                const double expected =
                    steps * 0.5 * std::sin(std::numbers::pi / 4) * (240.0 * 240 - 64.0 * 64) * thickness;
                EXPECT_NEAR(test::volume(polys), expected, 1e-4 * expected)
                    << clockwise << " " << thickness << " " << steps;
            }
}

TEST_F(SpiralStairBuilder, SlopedShapesCountTheirFacesAndEncloseTheSteps) {
    // Ground area of one step, used for the parts whose thickness is the same throughout.
    const double wedge = 0.5 * std::sin(std::numbers::pi / 4) * (240.0 * 240 - 64.0 * 64);
    for (double clockwise : {0.0, 1.0})
        for (double thickness : {16.0, 40.0}) {
            const std::vector<Poly>& ceiling =
                build({.stepThickness = thickness, .alignSide = 0, .clockwise = clockwise, .ceilingSloped = 1});
            EXPECT_EQ(ceiling.size(), 6u * 8 + 1);
            // Seven steps over a ceiling cut along the sector's diagonal: the outer triangle has two corners
            // a rise up, the inner one; the last step's ceiling is level.
            const double sloped = 0.5 * std::sin(std::numbers::pi / 4) * (240 - 64) *
                                  (240 * (thickness - 16 * 2.0 / 3) + 64 * (thickness - 16 / 3.0));
            // The volume over a triangle is its area times the mean height of its three corners.
            // At thickness 16 the outer triangle averages 16 - 32 / 3 = 5.33 and the inner one 16
            // - 16 / 3 = 10.67. The last step has no next step to slope up to and counts as a full
            // slab.
            const double expected = 7 * sloped + wedge * thickness;
            EXPECT_NEAR(test::volume(ceiling), expected, 1e-4 * expected) << clockwise << " " << thickness;

            const std::vector<Poly>& ramp = build({.stepThickness = thickness, .alignSide = 0, .clockwise = clockwise,
                                                   .ceilingSloped = 1, .surfaceSloped = 1});
            EXPECT_EQ(ramp.size(), 8u * 8 + 2);
            // Tread and ceiling triangles rise alike, so every step keeps its full thickness.
            EXPECT_NEAR(test::volume(ramp), wedge * 8 * thickness, 1e-4 * wedge * 8 * thickness)
                << clockwise << " " << thickness;
        }
    // With the thickness equal to the rise the sides under a sloped ceiling are triangles.
    const std::vector<Poly>& thin = build({.stepThickness = 16, .ceilingSloped = 1});
    // The ceiling climbs one rise of 16 across the step and so meets the tread at one end, where
    // two corners of the side fall together.
    EXPECT_EQ(named(thin, "Outer").front()->vertices.size(), 3u);
    // The last step has a level ceiling, so its side keeps all four corners.
    EXPECT_EQ(named(thin, "Outer").back()->vertices.size(), 4u);
}

// Filling the inside replaces the steps' inner sides by a post that spans the whole turn, even
// though four steps cover just a part of it. The caps are one polygon at twelve corners and are
// cut into wedges at thirteen.
TEST_F(SpiralStairBuilder, PostCapsAreWholeUpToTwelveCornersAndWedgesBeyond) {
    const std::vector<Poly>& twelve = build({.numSteps = 4, .cycleNum = 12, .intFill = 1});
    ASSERT_EQ(named(twelve, "Base").size(), 1u);
    EXPECT_EQ(named(twelve, "Base").front()->vertices.size(), 12u);
    EXPECT_EQ(named(twelve, "Top").front()->vertices.size(), 12u);
    EXPECT_TRUE(named(twelve, "Inner").empty());

    const std::vector<Poly>& thirteen = build({.numSteps = 4, .cycleNum = 13, .intFill = 1});
    const std::vector<const Poly*> bases = named(thirteen, "Base"), tops = named(thirteen, "Top");
    ASSERT_EQ(bases.size(), 3u);
    ASSERT_EQ(tops.size(), 3u);
    // A wedge takes up to five sides of the post and adds the centre: five sides have six corners,
    // so seven vertices. Thirteen sides split into 5 + 5 + 3, and the last wedge has four corners
    // plus the centre.
    const size_t sizes[] = {7, 7, 5};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bases[i]->vertices.size(), sizes[i]);
        EXPECT_EQ(tops[i]->vertices.size(), sizes[i]);
        // The cross product of two successive edges gives the winding: negative z makes the base
        // face down, and the positive z below makes the top face up.
        EXPECT_LT(crossProduct(bases[i]->vertices[1] - bases[i]->vertices[0],
                               bases[i]->vertices[2] - bases[i]->vertices[1]).z, 0);
        EXPECT_GT(crossProduct(tops[i]->vertices[1] - tops[i]->vertices[0],
                               tops[i]->vertices[2] - tops[i]->vertices[1]).z, 0);
    }
}

TEST_F(SpiralStairBuilder, FillsCoverThePostWhereNoStepTouchesIt) {
    // Less than a turn of thick steps: the sector before the first step gets a face from z0 to the top.
    const std::vector<Poly>& polys = build({.stepThickness = 32, .numSteps = 4, .alignSide = 0, .intFill = 1});
    const std::vector<const Poly*> post = named(polys, "CenterPost");
    // Step i fills z from -32 + 16 * (i - 1) to 32 above that, so the first starts at the floor of
    // the post and needs no face below it, which leaves three. Of the seven sectors after the last
    // step four hold no step, and three lie above steps 1 to 3. Step 4 already ends at the top,
    // 48.
    ASSERT_EQ(post.size(), 3u + 7);
    // Faces below steps 2 to 4, then the sectors k = 5 … 11 after the last step; k = 8 lies before step 1.
    for (const Vector& v : post[6]->vertices) {
        // A sector without a step gets one face over the full height, from -32 to -32 + 3 * 16 +
        // 32 = 48.
        EXPECT_TRUE(v.z == -32 || v.z == 48) << v.z;
        EXPECT_NEAR(radiusOf(v), 64, 2e-4);
    }
    EXPECT_NEAR(degreesOf(post[6]->vertices[0]), 22.5, 1e-4);
    // k = 11 lies over step 3, from its top up.
    for (const Vector& v : post.back()->vertices)
        EXPECT_TRUE(v.z == 32 || v.z == 48) << v.z;
    // One step on a sloped ceiling: its ceiling is level, so no triangle lies under it.
    const std::vector<Poly>& single =
        build({.numSteps = 1, .alignSide = 0, .intFill = 1, .extFill = 1, .ceilingSloped = 1});
    // The single step spans the whole height of the stair, so its own sector needs no fill and the
    // other 8 - 1 = 7 sectors get one face each. The wall's inner side counts the same way.
    EXPECT_EQ(named(single, "CenterPost").size(), 7u);
    EXPECT_EQ(named(single, "OuterInt").size(), 7u);
    EXPECT_GT(test::volume(single), 0);
}

// Twenty steps at eight per turn make two and a half turns, so post and wall faces have to fit
// between steps lying above each other. A gap or an overlap in the fills would change the summed
// volume.
TEST_F(SpiralStairBuilder, PostWallAndStepsOverSeveralTurnsMakeOneSolid) {
    const double sector = 0.5 * std::sin(std::numbers::pi / 4);
    for (double clockwise : {0.0, 1.0})
        for (double sloped : {0.0, 1.0}) {
            // Both slopes are switched together because a sloped tread over a stepped ceiling is
            // refused. Tread and ceiling then rise alike, and one formula serves both cases.
            const Spiral s{.outerWallRadius = 300, .numSteps = 20, .alignSide = 0, .clockwise = clockwise,
                           .intFill = 1, .extFill = 1, .ceilingSloped = sloped, .surfaceSloped = sloped};
            const std::vector<Poly>& polys = build(s);
            // Nineteen rises up to the last step plus its thickness give 336. Post and wall run
            // over this height for all eight sectors.
            const double height = 19 * 16 + 32;
            // The first term is the post, radius 64, and the wall ring from 240 to 300 over the
            // full height. The second is the twenty steps, each 32 thick; a turn rises 128, so
            // steps above each other do not overlap.
            const double expected = 8 * sector * (64.0 * 64 + 300.0 * 300 - 240.0 * 240) * height +
                                    20 * sector * (240.0 * 240 - 64.0 * 64) * 32;
            EXPECT_NEAR(test::volume(polys), expected, 1e-4 * expected) << clockwise << " " << sloped;
        }
}

// Several rows break two rules at once, and the expected message shows which check comes first:
// thickness, stepped ceiling, radii, wall, positive values, steps per turn. An outer radius of
// 64.9 against 64 is refused as not greater, so the fraction does not count. A record without
// properties stops at the radii. The wall radius must be positive even when extFill is off.
TEST_F(SpiralStairBuilder, ChecksRunInOrderAndLeaveTheBrushAlone) {
    const char* thickness = "Step Thickness must be Equal to or Greater than the Step Height for Sloped Ceiling.";
    const char* stepped = "You Cannot have a Sloped Step with a Stepped Ceiling.";
    const char* radii = "The Outer Stair Radius must be Greater than the Inner Stair Radius.";
    const char* wall = "The Outer Wall Radius must be Greater than the Outer Stair Radius.";
    const char* positive = "You must use Positive non-zero values.";
    const char* cycle = "You must have at least 3 Steps per 360 degrees.";
    expectRefusals({
        {spiralStair({.stepThickness = 12, .ceilingSloped = 1}), thickness},
        {spiralStair({.outerSRad = 0, .stepThickness = 12, .ceilingSloped = 1, .surfaceSloped = 1}), thickness},
        {spiralStair({.surfaceSloped = 1}), stepped},
        {spiralStair({.outerSRad = 0, .surfaceSloped = 1}), stepped},
        {spiralStair({.outerSRad = 64}), radii},
        {spiralStair({.outerSRad = 64.9, .outerWallRadius = 0}), radii},
        {{"SpiralStair", {}}, radii},
        {spiralStair({.outerWallRadius = 240, .extFill = 1}), wall},
        {spiralStair({.outerWallRadius = 0}), positive},
        {spiralStair({.innerSRad = -5}), positive},
        {spiralStair({.stepHeight = 0}), positive},
        {spiralStair({.numSteps = 0, .cycleNum = 2}), positive},
        {spiralStair({.cycleNum = 2}), cycle},
    });
    // Three steps per turn is the smallest accepted count; the number of faces still follows the
    // eight steps.
    EXPECT_EQ(build({.cycleNum = 3}).size(), 48u);
}

TEST_F(SpiralStairBuilder, HugeCountsEndAtThePolyBound) {
    // The first case has too many steps, the second only two steps but a post with a huge number
    // of sides, so the bound has to hold for the fills too.
    for (const Spiral& s : {Spiral{.numSteps = 1e9}, Spiral{.numSteps = 2, .cycleNum = 1e9, .intFill = 1}}) {
        setBuilderPolyLimit(1000);
        UObject* target = brushActor();
        std::string error;
        const bool built = buildSpecialBrush(spiralStair(s), target, &error);
        // The limit outlives the call, so it is put back before anything is checked and later
        // builds run with the normal bound.
        setBuilderPolyLimit(maxBuilderPolys);
        EXPECT_FALSE(built);
        EXPECT_EQ(error, "The brush would have more than 1000 polygons");
        EXPECT_TRUE(polysOf(target).empty());
    }
    // A wall radius near the int range over the cosine of a small step stays in double.
    EXPECT_FALSE(build({.outerWallRadius = 3e10, .cycleNum = 3, .extFill = 1}).empty());
}

} // namespace
} // namespace hv
