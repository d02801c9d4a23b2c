// The loft builders: their polys before merging, the solids they finish (closed, with the volume worked
// out by hand), the order of their refusals, and addPoly's dropping of near points.
#include "BrushFixture.h"
#include "SolidChecks.h"

#include "brush/BuilderGeometry.h"
#include "brush/LoftPolys.h"
#include "brush/ShapeDocument.h"
#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace hv {
namespace {

using test::closed;
using test::expectNear;
using test::volume;

// The polygon limit is shared state that outlives a test, so it is put back before and after each
// one; a test that stops early at a failed ASSERT then cannot pass a lowered limit on to the next.
class LoftBuilders : public test::BrushFixture {
protected:
    void SetUp() override {
        BrushFixture::SetUp();
        setBuilderPolyLimit(maxBuilderPolys);
    }
    void TearDown() override { setBuilderPolyLimit(maxBuilderPolys); }

    // A document of one shape given in document coordinates about the origin (y down).
    static ShapeEditor documentOf(std::vector<Shape> shapes) {
        ShapeEditor document;
        document.shapes = std::move(shapes);
        return document;
    }
    // The square at x from x0 to x0 + 128 in brush space, y from −64 to 64.
    static Shape squareAt(double x0) { return {{x0, -64}, {x0 + 128, -64}, {x0 + 128, 64}, {x0, 64}}; }

    // The fewest polys the build may make before merging: it fails at one less and succeeds there.
    static size_t polysBeforeMerging(const std::function<bool(std::string*)>& build) {
        // The limit rises by one until the build succeeds, so the build must be repeatable. A
        // build of 8 polygons fails at 1 to 7 and passes at 8, since the limit itself is still
        // allowed. Each failure must carry the limit's own text, which exposes a build refused for
        // some other reason.
        for (size_t limit = 1; limit < 1000; ++limit) {
            setBuilderPolyLimit(limit);
            std::string error;
            if (build(&error)) {
                setBuilderPolyLimit(maxBuilderPolys);
                return limit;
            }
            EXPECT_EQ(error, "The brush would have more than " + std::to_string(limit) + " polygons");
        }
        // Nothing succeeded below 1000; 0 matches none of the expected counts, so the caller's
        // comparison fails too.
        return 0;
    }
};

// Polys store indices into the geometry's vertex list, so they are resolved here to compare
// positions whatever the numbering.
std::vector<Vector> cornersOf(const BuilderGeometry& g, size_t poly) {
    std::vector<Vector> out;
    for (int32_t i : g.polys[poly].indices)
        out.push_back(g.vertices[static_cast<size_t>(i)]);
    return out;
}

// The square's caps are two triangles each, written in pairs of top and end. Poly 1 has the
// corners of poly 0 in reverse order at the other height, so that the two face opposite ways. The
// four sides follow as quads, giving 2 × 2 + 4 = 8.
TEST_F(LoftBuilders, DefaultExtrusionWritesTheCapsAndSidesInOrder) {
    std::vector<LoftShape> shapes;
    ASSERT_TRUE(ShapeEditor::newDocument().checkShapes(shapes));
    BuilderGeometry g;
    loftCapPolys(g, shapes[0], 128, 1, -128);
    loftSidePolys(g, shapes[0], 128, 1, -128);
    // The latest poly stays pending until another one is added, so without this call the last side
    // would not be in polys.
    g.flushPoly();
    ASSERT_EQ(g.polys.size(), 8u);
    EXPECT_EQ(cornersOf(g, 0), (std::vector<Vector>{{128, 128, 128}, {-128, 128, 128}, {-128, -128, 128}}));
    EXPECT_EQ(cornersOf(g, 1), (std::vector<Vector>{{-128, -128, -128}, {-128, 128, -128}, {128, 128, -128}}));
    EXPECT_EQ(cornersOf(g, 4),
              (std::vector<Vector>{{-128, 128, -128}, {-128, -128, -128}, {-128, -128, 128}, {-128, 128, 128}}));
    const char* names[] = {"2DLoftTOP", "2DLoftEND", "2DLoftTOP", "2DLoftEND",
                           "2DLoftSIDE", "2DLoftSIDE", "2DLoftSIDE", "2DLoftSIDE"};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(g.polys[i].itemName, Name(names[i])) << i;
        EXPECT_EQ(g.polys[i].polyFlags, 0u) << i;
    }
    const ShapeEditor document = ShapeEditor::newDocument();
    EXPECT_EQ(polysBeforeMerging([&](std::string* e) { return document.buildExtrude(brushActor(), 256, e); }), 8u);
}

// Volumes by hand: area·d for the extrusion, area·d/3 for the point, area·d/3·(1 − s³) for the bevel;
// a turn in steps of Δ with straight chords encloses steps · area · |centroid x| · sin Δ.
TEST_F(LoftBuilders, SolidsAreClosedWithTheirVolumes) {
    // Polygon counts before merging follow from the square's four edges and two triangles per cap.
    // The point has one cap, 2 + 4 = 6; half a turn has 4 steps × 4 edges + 4 cap triangles = 20;
    // a full turn needs no caps, 8 × 4 = 32. With an edge on the axis that edge sweeps no face,
    // leaving 6 × 3 = 18.
    const double square = 256.0 * 256.0;
    const ShapeEditor defaults = ShapeEditor::newDocument();
    // This square spans x from 64 to 192, so its centroid is 128 from the axis; the mirrored one
    // has the same distance on the negative side, and the touching one has 64.
    const ShapeEditor ring = documentOf({squareAt(64)});
    const ShapeEditor mirrored = documentOf({squareAt(-192)});
    const ShapeEditor touching = documentOf({squareAt(0)});
    const double band = 128.0 * 128.0;
    // The bevel's scale is 1 − 32/128 = 0.75. Its volume is the full pyramid of height 128 less
    // the tip above the cap, which is the same pyramid scaled by 0.75 and so has 0.75³ of the
    // volume.
    const double s = 0.75;
    const struct {
        const char* what;
        std::function<bool(UObject*, std::string*)> build;
        double volume;
        size_t polys;
        bool seam = false;
    } cases[] = {
        {"extrude", [&](UObject* a, std::string* e) { return defaults.buildExtrude(a, 256, e); }, square * 256, 8},
        {"to a point", [&](UObject* a, std::string* e) { return defaults.buildExtrudeToPoint(a, 96, e); },
         square * 96 / 3, 6},
        {"bevel", [&](UObject* a, std::string* e) { return defaults.buildExtrudeToBevel(a, 128, 32, e); },
         square * 128 / 3 * (1 - s * s * s), 8},
        {"half revolution", [&](UObject* a, std::string* e) { return ring.buildRevolve(a, 8, 4, e); },
         4 * band * 128 * std::sin(std::numbers::pi / 4), 20},
        {"full revolution", [&](UObject* a, std::string* e) { return ring.buildRevolve(a, 8, 8, e); },
         8 * band * 128 * std::sin(std::numbers::pi / 4), 32, true},
        {"negative side", [&](UObject* a, std::string* e) { return mirrored.buildRevolve(a, 8, 4, e); },
         4 * band * 128 * std::sin(std::numbers::pi / 4), 20},
        {"touching the axis", [&](UObject* a, std::string* e) { return touching.buildRevolve(a, 6, 6, e); },
         6 * band * 64 * std::sin(std::numbers::pi / 3), 18, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UObject* actor = brushActor();
        std::string error;
        ASSERT_TRUE(c.build(actor, &error)) << error;
        // The list is a copy, so moving the seam vertices below leaves the actor's own polygons as
        // built.
        std::vector<Poly> list = polysOf(actor);
        // The last turn of a full revolution ends at 2π, whose sine is a tiny negative number: rounding
        // takes that seam to z = −0.0001, the width of the coordinate rounding, instead of 0.
        for (Poly& poly : list)
            for (Vector& v : poly.vertices)
                if (c.seam && v.z == -0.0001f)
                    v.z = 0;
        // A full turn's last edges must meet its first ones here, which is why the seam was moved
        // to 0 beforehand.
        EXPECT_TRUE(closed(list));
        EXPECT_NEAR(volume(list), c.volume, 1e-5 * c.volume);
        EXPECT_EQ(scriptValueAt<Name>(*actor, offsets::Actor::Group), Name("2DLoft"));
        EXPECT_EQ(polysBeforeMerging([&](std::string* e) { return c.build(brushActor(), e); }), c.polys);
    }
}

// The cap at 32 of a depth of 128 scales the half side of 128 by 0.75, which gives 96.
TEST_F(LoftBuilders, BevelTopIsTheScaledShape) {
    UObject* actor = brushActor();
    ASSERT_TRUE(ShapeEditor::newDocument().buildExtrudeToBevel(actor, 128, 32));
    size_t tops = 0;
    for (const Poly& poly : polysOf(actor)) {
        if (poly.itemName != Name("2DLoftTOP"))
            continue;
        ++tops;
        for (const Vector& v : poly.vertices) {
            EXPECT_EQ(v.z, 32);
            EXPECT_EQ(std::fabs(v.x), 96);
            EXPECT_EQ(std::fabs(v.y), 96);
        }
    }
    // Without this the test would pass on a brush with no top polygon at all. The exact number is
    // left open because merging may join the cap's triangles.
    EXPECT_GT(tops, 0u);
}

// Each polygon is split into a fan from its vertex 0 and the signed areas are added. The sum is
// 256 × 256 = 65536 only if the winding is counter-clockwise seen from above; a sheet facing down
// would give the negative.
TEST_F(LoftBuilders, SheetFacesUpWithTheNonSolidFlag) {
    UObject* actor = brushActor();
    ASSERT_TRUE(ShapeEditor::newDocument().buildSheet(actor));
    double area = 0;
    for (const Poly& poly : polysOf(actor)) {
        EXPECT_EQ(poly.itemName, Name("2DLoftSHEET"));
        EXPECT_EQ(poly.polyFlags & 0x8u, 0x8u);
        for (size_t i = 1; i + 1 < poly.vertices.size(); ++i) {
            const Vector a = poly.vertices[i] - poly.vertices[0], b = poly.vertices[i + 1] - poly.vertices[0];
            EXPECT_EQ(poly.vertices[i].z, 0);
            area += 0.5 * (static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x);
        }
    }
    EXPECT_EQ(area, 65536);
    const ShapeEditor document = ShapeEditor::newDocument();
    EXPECT_EQ(polysBeforeMerging([&](std::string* e) { return document.buildSheet(brushActor(), e); }), 2u);
}

// Most cases break a later rule as well, which fixes the order of the checks. The empty document
// with depth 0 gets the depth text and reports missing shapes only at depth 10. Likewise 2 sides
// per turn with 9 sides gets the per-turn text, not the one about the count.
TEST_F(LoftBuilders, RefusalsComeInOrderAndLeaveTheBrush) {
    const ShapeEditor none;
    const ShapeEditor defaults = ShapeEditor::newDocument();
    // Each square alone clears the axis, but they lie on opposite sides of it, and a revolution
    // needs all shapes on the same side.
    const ShapeEditor bothSides = documentOf({squareAt(64), squareAt(-192)});
    // The first shape is valid, so this shows that one bad shape refuses the whole document.
    const ShapeEditor badSecond = documentOf({squareAt(64), {{0, 0}, {1, 1}}});
    const char* depth = "The depth must be greater than 0";
    const char* cap = "The cap height must be greater than 0 and less than the depth";
    const char* perTurn = "There must be at least 3 sides per 360 degrees";
    const char* count = "The number of sides must be between 1 and the sides per 360 degrees";
    const char* origin = "Origin must be completely to the left or right side of the shape.";
    const struct {
        const char* what;
        std::function<bool(UObject*, std::string*)> build;
        const char* message;
    } cases[] = {
        {"depth 0", [&](UObject* a, std::string* e) { return none.buildExtrude(a, 0, e); }, depth},
        {"depth -1", [&](UObject* a, std::string* e) { return none.buildExtrudeToPoint(a, -1, e); }, depth},
        {"no shapes", [&](UObject* a, std::string* e) { return none.buildExtrude(a, 10, e); },
         "There are no shapes to process"},
        {"bevel depth", [&](UObject* a, std::string* e) { return none.buildExtrudeToBevel(a, 0, 200, e); }, depth},
        {"cap = depth", [&](UObject* a, std::string* e) { return defaults.buildExtrudeToBevel(a, 128, 128, e); }, cap},
        {"cap 0", [&](UObject* a, std::string* e) { return defaults.buildExtrudeToBevel(a, 128, 0, e); }, cap},
        {"2 and 1", [&](UObject* a, std::string* e) { return none.buildRevolve(a, 2, 1, e); }, perTurn},
        {"2 and 9", [&](UObject* a, std::string* e) { return none.buildRevolve(a, 2, 9, e); }, perTurn},
        {"8 and 9", [&](UObject* a, std::string* e) { return none.buildRevolve(a, 8, 9, e); }, count},
        {"8 and 0", [&](UObject* a, std::string* e) { return none.buildRevolve(a, 8, 0, e); }, count},
        {"revolve no shapes", [&](UObject* a, std::string* e) { return none.buildRevolve(a, 8, 4, e); },
         "There are no shapes to process"},
        {"across the axis", [&](UObject* a, std::string* e) { return defaults.buildRevolve(a, 8, 4, e); }, origin},
        {"a shape each side", [&](UObject* a, std::string* e) { return bothSides.buildRevolve(a, 8, 4, e); }, origin},
        {"second shape bad", [&](UObject* a, std::string* e) { return badSecond.buildSheet(a, e); },
         "A shape needs at least 3 vertices"},
        {"poly limit", [&](UObject* a, std::string* e) {
             // The default extrusion makes 8 polygons, so a limit of 5 stops it partway; the end
             // of the loop body restores the limit.
             setBuilderPolyLimit(5);
             return defaults.buildExtrude(a, 256, e);
         }, "The brush would have more than 5 polygons"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The actor starts with one known triangle, so a refused build that cleared or replaced
        // the polygons would show.
        UObject* actor = brushActor({test::polyOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})});
        std::string error;
        EXPECT_FALSE(c.build(actor, &error));
        EXPECT_EQ(error, c.message);
        ASSERT_EQ(polysOf(actor).size(), 1u);
        EXPECT_EQ(polysOf(actor)[0].vertices[1], (Vector{1, 0, 0}));
        setBuilderPolyLimit(maxBuilderPolys);
    }
}

TEST_F(LoftBuilders, AddPolyDropsNearPoints) {
    BuilderGeometry g;
    // The second point is 0.005 from the first. The last is far from its predecessor but 0.01 from
    // the first, so it goes only because the outline is compared around its closing edge too.
    // Three of five points remain.
    g.addPoly("P", {{0, 0, 0}, {0.005f, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0.01f, 0}}, 0x20);
    ASSERT_EQ(g.pending.size(), 3u);
    EXPECT_EQ(g.pending, (std::vector<Vector>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
    EXPECT_EQ(g.pendingItemName, Name("P"));
    EXPECT_EQ(g.pendingPolyFlags, 0x20u);

    // Too few points left: nothing is added and the pending poly is neither flushed nor changed.
    g.addPoly("Q", {{0, 0, 0}, {5, 0, 0}});
    // All three points lie within about 0.007 of each other, so they collapse to fewer than the
    // three a polygon needs.
    g.addPoly("R", {{1, 1, 1}, {1, 1, 1.005f}, {1.005f, 1, 1}});
    EXPECT_TRUE(g.polys.empty());
    EXPECT_EQ(g.pendingItemName, Name("P"));
    EXPECT_EQ(g.pending.size(), 3u);

    // Coordinates are rounded as every builder's: cut down to a multiple of 0.0001.
    g.addPoly("S", {{0.49999f, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    ASSERT_EQ(g.polys.size(), 1u);
    EXPECT_EQ(g.pending[0].x, 0.4999f);
}

} // namespace
} // namespace hv
