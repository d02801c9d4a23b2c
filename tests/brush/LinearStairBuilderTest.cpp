/*
 * Builds linear stairs from parameter records and checks the resulting polygons, from the exact
 * faces of a default stair to the texts of refused input. linearStair packs five numbers into a
 * record, the fixture's build turns it into a polygon list, and boundsOf reduces that list to a
 * box. The tests rely on a fixed order: riser and tread per step, then back, base and two side
 * strips per step. So n steps give 4n + 2 polygons, and index 1 is the lowest tread. The brush
 * member holds the latest build, so reads of it must follow the build they check.
 */
#include "NativeBuilderFixture.h"
#include "SolidChecks.h"

#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <limits>

namespace hv {
namespace {

NativeBuilderRecord linearStair(double width, double length, double height, double steps, double first) {
    return {"LinearStair",
            {{"StepWidth", width, true, false},
             {"StepLength", length, true, false},
             {"StepHeight", height, true, false},
             {"NumSteps", steps, true, false},
             {"FirstStep", first, true, false}}};
}

// The box starts inside out, so the first vertex replaces both corners; an empty polygon list
// would leave low above high.
struct Bounds {
    Vector low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    Vector high{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                -std::numeric_limits<float>::max()};
};

Bounds boundsOf(const std::vector<Poly>& polys) {
    Bounds b;
    for (const Poly& poly : polys)
        for (const Vector& v : poly.vertices) {
            b.low = {std::min(b.low.x, v.x), std::min(b.low.y, v.y), std::min(b.low.z, v.z)};
            b.high = {std::max(b.high.x, v.x), std::max(b.high.y, v.y), std::max(b.high.z, v.z)};
        }
    return b;
}

using LinearStairBuilder = test::NativeBuilderFixture;

TEST_F(LinearStairBuilder, DefaultsGiveRisersTreadsBackBaseAndSideStrips) {
    // The coordinates below need entry 0 to be a stair 256 wide with 8 steps, each 32 long and 16
    // high: 8 × 32 = 256 along y and 8 × 16 = 128 along z, centred on the origin.
    const std::vector<Poly>& polys = build(specialBrushDefaults()[0]);
    ASSERT_EQ(polys.size(), 34u);
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name("GROUP"));
    std::vector<Name> names;
    for (int i = 0; i < 8; ++i) {
        names.push_back(Name("Rise"));
        names.push_back(Name("Step"));
    }
    names.push_back(Name("Back"));
    names.push_back(Name("Base"));
    names.insert(names.end(), 16, Name("Side"));
    for (size_t i = 0; i < polys.size(); ++i) {
        EXPECT_EQ(polys[i].itemName, names[i]) << i;
        EXPECT_EQ(polys[i].polyFlags, 0u);
    }
    // Vertices are compared as a list, so the starting corner and the winding must match as well
    // as the shape.
    EXPECT_EQ(polys[0].vertices,
              (std::vector<Vector>{{128, -128, -64}, {128, -128, -48}, {-128, -128, -48}, {-128, -128, -64}}));
    EXPECT_EQ(polys[1].vertices,
              (std::vector<Vector>{{128, -128, -48}, {128, -96, -48}, {-128, -96, -48}, {-128, -128, -48}}));
    EXPECT_EQ(polys[16].vertices,
              (std::vector<Vector>{{-128, 128, -64}, {-128, 128, 64}, {128, 128, 64}, {128, 128, -64}}));
    EXPECT_EQ(polys[17].vertices,
              (std::vector<Vector>{{-128, 128, -64}, {128, 128, -64}, {128, -128, -64}, {-128, -128, -64}}));
    // The second strip on the x1 side covers the second step and everything behind it.
    EXPECT_EQ(polys[27].vertices,
              (std::vector<Vector>{{128, 128, -48}, {128, 128, -32}, {128, -96, -32}, {128, -96, -48}}));
    const Bounds b = boundsOf(polys);
    EXPECT_EQ(b.low, (Vector{-128, -128, -64}));
    EXPECT_EQ(b.high, (Vector{128, 128, 64}));
}

// An odd total puts the extra unit on the low side: 3 steps of 33 are 99 long and run from -50 to
// 49. The first step's value adds to the whole height once: 8 × 16 + 16 = 144 gives ±72, and the
// lowest tread lies at -72 + 16 + 16 = -40.
TEST_F(LinearStairBuilder, OddSizesAndTheFirstStepRoundDownwards) {
    const struct {
        NativeBuilderRecord record;
        Vector low, high;
        float firstTread;
    } cases[] = {
        {linearStair(256.7, 32, 16, 8, 0), {-128, -128, -64}, {128, 128, 64}, -48},
        {linearStair(255, 32, 16, 8, 0), {-128, -128, -64}, {127, 128, 64}, -48},
        {linearStair(256, 33, 16, 3, 0), {-128, -50, -24}, {128, 49, 24}, -8},
        {linearStair(256, 32, 16, 8, 16), {-128, -128, -72}, {128, 128, 72}, -40},
        {linearStair(256, 32, 16, 8, -8), {-128, -128, -60}, {128, 128, 60}, -52},
        {linearStair(256, 32, 15, 3, 0), {-128, -48, -23}, {128, 48, 22}, -8},
    };
    for (const auto& c : cases) {
        const std::vector<Poly>& polys = build(c.record);
        const Bounds b = boundsOf(polys);
        EXPECT_EQ(b.low, c.low) << c.record.parameters[0].value;
        EXPECT_EQ(b.high, c.high) << c.record.parameters[0].value;
        EXPECT_EQ(polys[1].vertices[0].z, c.firstTread);
    }
}

// Column i is i × height + first high. Width 256, length 32, height 7, 2 steps and first -5 give
// columns of 2 and 9, so 8192 × 11 = 90112. The lowest column stays positive in each combination,
// which keeps the relative tolerance meaningful.
TEST_F(LinearStairBuilder, TheVolumeIsTheSumOfTheStepColumns) {
    for (double width : {255.0, 256.0})
        for (double length : {32.0, 33.0})
            for (double height : {7.0, 16.0})
                for (double steps : {2.0, 3.0, 45.0})
                    for (double first : {-5.0, 0.0, 16.0}) {
                        const std::vector<Poly>& polys = build(linearStair(width, length, height, steps, first));
                        EXPECT_EQ(polys.size(), static_cast<size_t>(4 * steps + 2));
                        const double expected =
                            width * length * (height * steps * (steps + 1) / 2 + first * steps);
                        EXPECT_NEAR(test::volume(polys), expected, 1e-6 * expected)
                            << width << " " << length << " " << height << " " << steps << " " << first;
                    }
    // A fractional count follows the whole steps everywhere.
    EXPECT_EQ(build(linearStair(256, 32, 16, 2.5, 0)).size(), 10u);
    EXPECT_NEAR(test::volume(polysOf(brush)), 256.0 * 32 * 48, 1e-3);
}

// Several records break two rules at once to fix the order: width 0 with 1 step, and length -32
// with 46 steps, both get the text about positive values. Fractions are cut before the checks, so
// a height of 0.5 counts as 0 and 1.9 steps as 1. The count 3e10 does not fit in 32 bits and must
// still be reported as too many.
TEST_F(LinearStairBuilder, ChecksRunInOrderAndLeaveTheBrushAlone) {
    const char* positive =
        "You must use positive, non-zero values for Length, Width, Height, and Number of Steps.";
    const char* cube = "A 1-step Staircase is a cube. Use the cube brush.";
    const char* many = "Sorry, you must have 45 or fewer steps.";
    expectRefusals({
        {linearStair(256, 32, 16, 0, 0), positive},
        {linearStair(0, 32, 16, 1, 0), positive},
        {linearStair(256, -32, 16, 46, 0), positive},
        {linearStair(256, 32, 0.5, 8, 0), positive},
        {{"LinearStair", {{"stepwidth", 256}, {"steplength", 32}, {"stepheight", 16}, {"numsteps", 8}}}, positive},
        {linearStair(256, 32, 16, 1, 0), cube},
        {linearStair(256, 32, 16, 1.9, 0), cube},
        {linearStair(256, 32, 16, 46, 0), many},
        {linearStair(256, 32, 16, 3e10, 0), many},
    });
}

} // namespace
} // namespace hv
