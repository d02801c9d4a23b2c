/*
 * Checks BuilderGeometry, which collects polys and hands them to a brush actor. beginPoly opens a
 * poly, its corners are written to the pending list, and flushPoly, run by the next beginPoly or
 * by finish, moves them into the vertex and poly lists. finish then replaces the brush's polys and
 * sets its group. The tests cover that path, the polar corner helper, and the failures that must
 * leave the brush as it was.
 */
#include "BrushFixture.h"

#include "brush/BuilderGeometry.h"
#include "vm/offsets/Offsets.h"

#include <limits>
#include <numbers>

namespace hv {
namespace {

using test::expectNear;

// The poly bound is process-wide: a test that lowers it must not leave it lowered.
class BuilderGeometryTest : public test::BrushFixture {
protected:
    void TearDown() override { setBuilderPolyLimit(maxBuilderPolys); }
};

TEST_F(BuilderGeometryTest, FlushesThePendingPolyWhenTheNextOpens) {
    BuilderGeometry g;
    g.beginPoly("A", 4);
    for (int i = 0; i < 4; ++i)
        g.pending[static_cast<size_t>(i)] = {static_cast<float>(i), 0, 0};
    // Flags belong to the pending poly: they must reach the stored one and be cleared when the
    // next poly opens.
    g.pendingPolyFlags = 0x108;
    g.beginPoly("B", 3);
    ASSERT_EQ(g.polys.size(), 1u);
    EXPECT_EQ(g.polys[0].indices, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(g.polys[0].direction, 1);
    EXPECT_EQ(g.polys[0].itemName, Name("A"));
    EXPECT_EQ(g.polys[0].polyFlags, 0x108u);
    EXPECT_EQ(g.pending.size(), 3u);
    EXPECT_EQ(g.pendingItemName, Name("B"));
    EXPECT_EQ(g.pendingPolyFlags, 0u);

    // A shared corner is stored again: the second poly's indices go on from the vertex count.
    g.pending[0] = {3, 0, 0};
    // The first call stores B and the second finds nothing pending, so there are 2 polys and 4 + 3
    // = 7 vertices.
    g.flushPoly();
    g.flushPoly();
    ASSERT_EQ(g.polys.size(), 2u);
    EXPECT_EQ(g.polys[1].indices, (std::vector<int32_t>{4, 5, 6}));
    ASSERT_EQ(g.vertices.size(), 7u);
    EXPECT_EQ(g.vertices[4], g.vertices[3]);

    // A poly opened with no corners is dropped by the flush, not stored as an empty entry.
    g.beginPoly("Empty", 0);
    g.flushPoly();
    EXPECT_EQ(g.polys.size(), 2u);
}

TEST_F(BuilderGeometryTest, PolarVerticesAreRounded) {
    const double pi = std::numbers::pi;
    const struct {
        double angle, z;
        Vector expected;
    } cases[] = {
        {pi / 2, 10, {0, 64, 10}},
        {-pi / 2, 0, {0, -64, 0}},
        {pi, 0, {-64, 0, 0}},                // the sine term, about 7.8e−15, becomes 0
        {3 * pi / 2, 0, {-0.0001f, -64, 0}}, // the tiny negative cosine term is cut downwards
    };
    for (const auto& c : cases) {
        BuilderGeometry g;
        g.beginPoly("P", 2);
        // Corner numbers start at 1, so number 2 fills pending[1] and pending[0] keeps its zero.
        g.setPolarVertex(2, 64, c.angle, c.z);
        EXPECT_EQ(g.pending[1], c.expected) << c.angle;
        EXPECT_EQ(g.pending[0], Vector{}) << c.angle;
    }
}

TEST_F(BuilderGeometryTest, RefusesMisuse) {
    BuilderGeometry g;
    EXPECT_THROW(g.beginPoly("P", -1), std::logic_error);
    g.beginPoly("P", 3);
    // A poly of three corners takes the numbers 1 to 3, so 0 and 4 must both throw.
    EXPECT_THROW(g.setPolarVertex(0, 1, 0, 0), std::logic_error);
    EXPECT_THROW(g.setPolarVertex(4, 1, 0, 0), std::logic_error);
    g.setPolarVertex(3, 1, 0, 0);
}

TEST_F(BuilderGeometryTest, FinishHandsTheOutputToTheBrush) {
    UObject* brush = brushActor({test::polyOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})});
    BuilderGeometry g;
    g.beginPoly("Tri", 3);
    g.pending = {{0, 0, 0}, {0, 64, 0}, {64, 0, 0}};
    // The marker text shows that a successful finish does not write to the error string.
    std::string error = "untouched";
    ASSERT_TRUE(g.finish(brush, "Wedge", false, &error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name("Wedge"));
    ASSERT_EQ(polysOf(brush).size(), 1u);
    EXPECT_EQ(polysOf(brush)[0].itemName, Name("Tri"));
    // The accumulator keeps its own lists as they were.
    EXPECT_EQ(g.polys[0].indices, (std::vector<int32_t>{0, 1, 2}));

    BuilderGeometry empty;
    // Finishing with no polys is a success that empties the brush, so the triangle stored just
    // before is gone.
    EXPECT_TRUE(empty.finish(brush, "None", false));
    EXPECT_TRUE(polysOf(brush).empty());
}

TEST_F(BuilderGeometryTest, FinishFailuresLeaveTheBrushAlone) {
    BuilderGeometry g;
    std::string error;
    EXPECT_FALSE(g.finish(nullptr, "G", false, &error));
    EXPECT_EQ(error, "The builder brush has no model");
    // The error pointer may be left out on a failing call as well.
    EXPECT_FALSE(g.finish(nullptr, "G", false));

    UObject* brush = brushActor({test::polyOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})});
    set(brush, offsets::Actor::Location, Vector{3, 4, 5});
    g.beginPoly("P", 3);
    // One NaN coordinate is enough for finish to refuse the whole brush.
    g.pending = {{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 1, 0}, {1, 0, 0}};
    EXPECT_FALSE(g.finish(brush, "G", false, &error));
    EXPECT_EQ(error, "Bad parameters in brush builder");
    EXPECT_EQ(polysOf(brush).size(), 1u);
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name());
}

TEST_F(BuilderGeometryTest, ThePolyBoundStopsTheBuildBeforeTheBrush) {
    EXPECT_STREQ(BuilderPolyLimitError(maxBuilderPolys).what(),
                 "The brush would have more than 1048576 polygons");
    EXPECT_EQ(builderPolyLimit(), maxBuilderPolys);

    // Each beginPoly flushes the poly before it, so the loop stores three polys and leaves the
    // fourth pending. finish then flushes that one and passes the bound of 3, which is why the
    // exception comes from finish and not from the loop.
    setBuilderPolyLimit(3);
    UObject* brush = brushActor({test::polyOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})});
    BuilderGeometry g;
    for (int i = 0; i < 4; ++i) {
        g.beginPoly("P", 3);
        g.pending = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    }
    try {
        g.finish(brush, "G", false);
        FAIL() << "a fourth poly was accepted";
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "The brush would have more than 3 polygons");
    }
    EXPECT_EQ(g.polys.size(), 3u);
    EXPECT_EQ(polysOf(brush).size(), 1u);
    EXPECT_EQ(get<Name>(brush, offsets::Actor::Group), Name());
}

} // namespace
} // namespace hv
