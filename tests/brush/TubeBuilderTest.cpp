/*
 * Builds solid and hollow tubes from parameter records and checks corners, winding, polygon order,
 * names, volume and refusals. The walls come first, the ends after them; a hollow tube closes its
 * ends with one ring piece per side, a solid one with a single cap or, for many sides, with wedges
 * around the centre. Expected corners are exact, while volumes are compared with the formula for a
 * regular prism.
 */
#include "NativeBuilderFixture.h"
#include "SolidChecks.h"

#include "vm/offsets/Offsets.h"

#include <cmath>
#include <numbers>

namespace hv {
namespace {

// Sets the same kind of flags as the property's role asks for: the radii, height and sides carry
// the first flag, the two switches the second. Sides and switches are doubles too, so that tests
// can pass values such as 2.9.
NativeBuilderRecord tube(double outer, double inner, double height, double sides, double hollow, double alignSide) {
    return {"Tube",
            {{"OuterRadius", outer, true, false},
             {"InnerRadius", inner, true, false},
             {"Height", height, true, false},
             {"Sides", sides, true, false},
             {"Hollow", hollow, false, true},
             {"AlignSide", alignSide, false, true}}};
}

// A corner without its height, so that one outline can serve for both ends of a tube.
struct Corner {
    float x, y;
};

// Keeps the order of the corners; for the bottom end, which has to wind the other way, the caller
// passes them reversed.
std::vector<Vector> atHeight(const std::vector<Corner>& corners, float z) {
    std::vector<Vector> points;
    for (const Corner& c : corners)
        points.push_back({c.x, c.y, z});
    return points;
}

class TubeBuilder : public test::NativeBuilderFixture {
protected:
    // Turns the names into strings so that a whole sequence can be compared at once and a mismatch
    // prints readable text.
    static std::vector<std::string> itemNames(const std::vector<Poly>& polys) {
        std::vector<std::string> names;
        for (const Poly& poly : polys)
            names.push_back(poly.itemName.str());
        return names;
    }
};

TEST_F(TubeBuilder, DefaultsGiveAnEightSidedColumnWithItsCornersOnTheSides) {
    const std::vector<Poly>& polys = build(specialBrushDefaults()[5]);
    ASSERT_EQ(polys.size(), 10u);
    std::vector<std::string> names(8, "Outer");
    names.push_back("Base");
    names.push_back("Top");
    EXPECT_EQ(itemNames(polys), names);
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name("TUBE"));
    // With aligned sides a corner lies at 512 * tan 22.5° = 212.07734 beside the middle of its
    // side. The expected coordinates are cut downwards to four decimals, which gives 212.0773 but
    // -212.0774, so positive and negative corners differ in the last digit.
    const std::vector<Corner> corners = {{512, 212.0773f},   {212.0773f, 512},   {-212.0774f, 512},
                                          {-512, 212.0773f},  {-512, -212.0774f}, {-212.0774f, -512},
                                          {212.0773f, -512},  {512, -212.0774f}};
    // An outer wall starts at the next corner, goes up, comes back to its own corner and goes
    // down. Wall 0 therefore begins with corner 1 and ends with corner 0.
    EXPECT_EQ(polys[0].vertices, (std::vector<Vector>{{212.0773f, 512, -128},
                                                      {212.0773f, 512, 128},
                                                      {512, 212.0773f, 128},
                                                      {512, 212.0773f, -128}}));
    // The last wall closes on the first corner itself.
    EXPECT_EQ(polys[7].vertices, (std::vector<Vector>{{512, 212.0773f, -128},
                                                      {512, 212.0773f, 128},
                                                      {512, -212.0774f, 128},
                                                      {512, -212.0774f, -128}}));
    EXPECT_EQ(polys[9].vertices, atHeight(corners, 128));
    // The bottom runs through the same corners backwards, so that it faces down while the top
    // faces up.
    EXPECT_EQ(polys[8].vertices, atHeight({corners.rbegin(), corners.rend()}, -128));
    for (const Poly& poly : polys)
        EXPECT_EQ(poly.polyFlags, 0u);
}

TEST_F(TubeBuilder, ATriangleWithoutAlignSideHasItsCornersAtTheRadius) {
    const std::vector<Poly>& polys = build(tube(100, 0, 64, 3, 0, 0));
    ASSERT_EQ(polys.size(), 5u);
    // The first corner lies half a sector from the x axis, at 60°: 100 * cos 60° = 50 and 100 *
    // sin 60° = 86.6025. The second is at 180°, where wall 0 begins.
    EXPECT_EQ(polys[0].vertices, (std::vector<Vector>{{-100, 0, -32}, {-100, 0, 32}, {50, 86.6025f, 32},
                                                      {50, 86.6025f, -32}}));
    EXPECT_EQ(polys[3].vertices, (std::vector<Vector>{{50, -86.6026f, -32}, {-100, 0, -32}, {50, 86.6025f, -32}}));
    EXPECT_EQ(polys[4].vertices, (std::vector<Vector>{{50, 86.6025f, 32}, {-100, 0, 32}, {50, -86.6026f, 32}}));
}

TEST_F(TubeBuilder, AHollowTubeHasInnerWallsAndRingsAtBothEnds) {
    const std::vector<Poly>& polys = build(tube(512, 256, 256, 4, 1, 0));
    // Four groups of one polygon per side: outer walls, inner walls, bottom ring and top ring, so
    // 4 * 4.
    ASSERT_EQ(polys.size(), 16u);
    std::vector<std::string> names;
    for (const char* name : {"Outer", "Inner", "Bottom", "Top"})
        names.insert(names.end(), 4, name);
    EXPECT_EQ(itemNames(polys), names);
    // Inner walls start at their own corner and go on to the next, the reverse of the outer ones,
    // because they face the axis. The corner is 256 * cos 45° = 181.0193.
    EXPECT_EQ(polys[4].vertices, (std::vector<Vector>{{181.0193f, 181.0193f, -128},
                                                      {181.0193f, 181.0193f, 128},
                                                      {-181.0194f, 181.0193f, 128},
                                                      {-181.0194f, 181.0193f, -128}}));
    // A ring piece joins one side of the outer outline with the same side of the inner one: outer
    // and inner corner, then the next inner and outer corner.
    EXPECT_EQ(polys[8].vertices, (std::vector<Vector>{{362.0386f, 362.0386f, -128},
                                                      {181.0193f, 181.0193f, -128},
                                                      {-181.0194f, 181.0193f, -128},
                                                      {-362.0387f, 362.0386f, -128}}));
    // The last top ring closes on the first corners.
    EXPECT_EQ(polys[15].vertices, (std::vector<Vector>{{362.0386f, 362.0386f, 128},
                                                       {181.0193f, 181.0193f, 128},
                                                       {181.0193f, -181.0194f, 128},
                                                       {362.0386f, -362.0387f, 128}}));

    const std::vector<Poly>& aligned = build(tube(512, 256, 256, 4, 1, 1));
    // Aligning the sides divides the radius by cos 45°, so the corners of the square move out to
    // (512, 512) and its sides lie at 512. The inner outline grows in the same way, to 256.
    EXPECT_EQ(aligned[0].vertices, (std::vector<Vector>{{-512, 512, -128}, {-512, 512, 128}, {512, 512, 128},
                                                        {512, 512, -128}}));
    EXPECT_EQ(aligned[4].vertices[0], (Vector{256, 256, -128}));
}

TEST_F(TubeBuilder, LargeSolidEndsAreCutIntoSectorsOfFiveSides) {
    const std::vector<Poly>& polys = build(tube(512, 0, 256, 13, 0, 0));
    ASSERT_EQ(polys.size(), 19u);
    std::vector<std::string> names(13, "Outer");
    // All six wedges are named Base, those of the top end included; a separate Top appears with
    // the single caps of smaller tubes.
    names.insert(names.end(), 6, "Base");
    EXPECT_EQ(itemNames(polys), names);
    // Thirteen sides split into 5 + 5 + 3 at each end. A wedge has one corner more than it has
    // sides, plus the centre, hence 7, 7 and 5.
    const size_t slots[] = {7, 7, 5, 7, 7, 5};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(polys[13 + i].vertices.size(), slots[i]) << "sector " << i;
    // Bottom sectors start at the centre and run backwards; top sectors run forwards to the centre.
    EXPECT_EQ(polys[13].vertices[0], (Vector{0, 0, -128}));
    // Wall 4 starts with the next corner, number 5, at the bottom. The first wedge thus runs from
    // corner 5 back to corner 0, which is the last vertex of wall 0.
    EXPECT_EQ(polys[13].vertices[1], polys[4].vertices[0]);
    EXPECT_EQ(polys[13].vertices[6], polys[0].vertices[3]);
    EXPECT_EQ(polys[16].vertices[0], polys[0].vertices[2]);
    EXPECT_EQ(polys[16].vertices[6], (Vector{0, 0, 128}));
    // The last sector ends one accumulated turn past the first corner, within rounding of it.
    test::expectNear(polys[18].vertices[3], polys[16].vertices[0], 1e-3f, "closing corner");
}

TEST_F(TubeBuilder, PolyCountsFollowTheSidesAndTheVolumeThePrism) {
    const struct {
        double sides, hollow;
        // A solid tube has its sides plus two caps up to 12 sides, and beyond that two wedges for
        // every five sides begun: 13 gives 13 + 2 * 3 = 19, 100 gives 100 + 2 * 20 = 140. A hollow
        // one has four polygons per side. 100 and 45 are the largest counts accepted for solid and
        // hollow tubes.
        size_t polys;
    } cases[] = {{3, 0, 5}, {8, 0, 10}, {12, 0, 14}, {13, 0, 19}, {100, 0, 140},
                 {3, 1, 12}, {45, 1, 180}};
    for (const auto& c : cases) {
        const double outer = 300, inner = 200, height = 96;
        const std::vector<Poly>& polys = build(tube(outer, inner, height, c.sides, c.hollow, 0));
        EXPECT_EQ(polys.size(), c.polys) << c.sides;
        // The area of a regular polygon with corners at radius R is sides * sin(360° / sides) / 2
        // * R². The height is already included here, so the next line just multiplies by R², less
        // the inner part if hollow.
        const double wedge = c.sides * std::sin(2 * std::numbers::pi / c.sides) / 2 * height;
        const double expected = wedge * (outer * outer - (c.hollow != 0 ? inner * inner : 0));
        EXPECT_NEAR(test::volume(polys), expected, expected * 1e-5) << c.sides;
        // Wedge ends close on an accumulated angle that meets the first corner only within
        // rounding, so the check for shared edges is kept to tubes with few sides.
        if (c.sides <= 12) {
            EXPECT_TRUE(test::closed(polys)) << c.sides;
        }
    }
}

// Rows that break two rules show the order: the upper limit on sides comes before the radii, and
// the radii before the lower limit of three. The radii are compared for hollow tubes. An empty
// record counts as solid with no sides and therefore ends at the last message.
TEST_F(TubeBuilder, ChecksRunInOrderAndLeaveTheBrushAlone) {
    expectRefusals({
        {tube(512, 496, 256, 101, 0, 1), "You must have less than 100 Sides for Solid Tube"},
        {tube(512, 600, 256, 101, 0, 1), "You must have less than 100 Sides for Solid Tube"},
        {tube(512, 496, 256, 46, 1, 1), "You must have less than 45 Sides for Hollow Tube"},
        {tube(512, 600, 256, 46, 1, 1), "You must have less than 45 Sides for Hollow Tube"},
        {tube(512, 512, 256, 8, 1, 1), "The Inner Radius must be smaller than the Outer Radius"},
        {tube(512, 512.5, 256, 2, 1, 1), "The Inner Radius must be smaller than the Outer Radius"},
        {tube(512, 496, 256, 2.9, 1, 1), "You must have at least 3 Sides"},
        {tube(512, 496, 256, -5, 0, 1), "You must have at least 3 Sides"},
        {{"Tube", {}}, "You must have at least 3 Sides"},
    });
}

TEST_F(TubeBuilder, RadiiAndHeightAreNotCheckedForSignOrSize) {
    // A solid tube ignores its inner radius.
    EXPECT_EQ(build(tube(512, 600, 256, 8, 0, 1)).size(), 10u);
    // A negative radius puts every corner opposite and a negative height swaps the ends: the faces turn in.
    const std::vector<Poly>& mirrored = build(tube(-100, 0, -64, 3, 0, 0));
    ASSERT_EQ(mirrored.size(), 5u);
    // Negating the radius is just a half turn about the axis and keeps the winding. It is the
    // swapped height that turns the faces inwards and makes the signed volume negative.
    EXPECT_LT(test::volume(mirrored), 0);
}

} // namespace
} // namespace hv
