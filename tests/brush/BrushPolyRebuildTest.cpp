/*
 * Checks the rebuilding of a model's polys, the snapping of vertices to a world grid, and the
 * copying of polys into world space. Rebuilding splits polys that are no longer flat and drops
 * those without area. Snapping and the world copy depend on the actor's frame, so they are tried
 * with scaled, moved and mirrored brushes as well as with actors that can't be processed.
 */
#include "BrushFixture.h"

#include "brush/BrushFrame.h"
#include "brush/BrushPolyRebuild.h"
#include "brush/PrimitiveBrushes.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv {
namespace {

using test::polyOf;

using test::expectNear;

class BrushPolyRebuild : public test::BrushFixture {
protected:
    // The 64 quad in the XY plane with its corner 2 lifted by `lift`.
    static Poly quad(float lift) {
        Poly p = polyOf({{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}});
        // The corner is lifted after polyOf has set the normal, so a bent quad still carries the
        // normal of the flat one until it is rebuilt.
        p.vertices[2].z = lift;
        return p;
    }
};

// A lift of 0.05 still counts as flat, while 1.0 doesn't. The bent quad becomes the triangles
// 0-1-2 and 0-2-3, which share corner 0, so two polys turn into three.
TEST_F(BrushPolyRebuild, AFlatPolyStaysAndABentOneBecomesAFan) {
    UObject* actor = brushActor({quad(0.05f), quad(1.0f)});
    Poly& bent = polysOf(actor)[1];
    // The two top bits must be gone after the rebuild and the rest kept, leaving 0x123 on both
    // triangles.
    bent.polyFlags = 0xC0000123;
    bent.panU = 7;
    bent.itemName = Name("Bent");
    // A deliberately wrong base; the rebuild has to replace it with the first vertex.
    bent.base = {5, 5, 5};
    rebuildBrushPolys(*modelOf(actor));
    const std::vector<Poly>& polys = polysOf(actor);
    ASSERT_EQ(polys.size(), 3u);
    EXPECT_EQ(polys[0].vertices.size(), 4u);
    const std::vector<Vector> first = {{0, 0, 0}, {64, 0, 0}, {64, 64, 1}};
    const std::vector<Vector> second = {{0, 0, 0}, {64, 64, 1}, {0, 64, 0}};
    EXPECT_EQ(polys[1].vertices, first);
    EXPECT_EQ(polys[2].vertices, second);
    for (const Poly& p : {polys[1], polys[2]}) {
        EXPECT_EQ(p.polyFlags, 0x123u);
        EXPECT_EQ(p.panU, 7);
        EXPECT_EQ(p.itemName, Name("Bent"));
        EXPECT_NEAR(std::sqrt(p.normal.x * p.normal.x + p.normal.y * p.normal.y + p.normal.z * p.normal.z),
                    1.0f, 1e-6f);
    }
    for (const Poly& p : polys)
        EXPECT_EQ(p.base, p.vertices.front());
}

TEST_F(BrushPolyRebuild, CollapsedPolysAreDropped) {
    // The corners all lie within about 0.0015 of the first one, so nothing usable remains once
    // close points are merged.
    Poly collapsed = polyOf({{0, 0, 0}, {0.001f, 0, 0}, {0, 0.001f, 0.001f}, {0.0015f, 0, 0}});
    // The corners are well apart but on one line, so the poly has no area and no normal.
    Poly line = polyOf({{0, 0, 0}, {32, 0, 0}, {64, 0, 0}});
    // The good quad sits between the two bad ones, so removal must not skip or lose a neighbour.
    UObject* actor = brushActor({collapsed, quad(0), line});
    rebuildBrushPolys(*modelOf(actor));
    ASSERT_EQ(polysOf(actor).size(), 1u);
    EXPECT_EQ(polysOf(actor)[0].vertices, quad(0).vertices);
}

// The frame is the identity, so brush and world coordinates agree. On a grid of 16, 7.9 goes to 0,
// 8.1 goes to 16, and -8, exactly halfway, goes to -16. A grid size of zero or less leaves that
// component alone, so Y stays 8.1.
TEST_F(BrushPolyRebuild, SnapsInWorldSpaceHalvesAwayFromZero) {
    const struct {
        Vector grid;
        Vector expected;
    } cases[] = {{{16, 16, 16}, {0, 16, -16}}, {{16, 0, 16}, {0, 8.1f, -16}}, {{16, -1, 16}, {0, 8.1f, -16}}};
    for (const auto& c : cases) {
        UObject* actor = brushActor({polyOf({{7.9f, 8.1f, -8}, {100, 0, 0}, {0, 100, 0}})});
        ASSERT_TRUE(snapBrushVertices(*actor, c.grid));
        const Poly& p = polysOf(actor).at(0);
        EXPECT_EQ(p.vertices[0], c.expected);
        // 100 / 16 is 6.25, which rounds to 6 steps, or 96.
        EXPECT_EQ(p.vertices[1].x, 96.0f);
        EXPECT_EQ(p.base, p.vertices[0]);
    }
}

// A yaw of 8192 is 45 degrees, so vertices on the world grid are generally off it in brush space.
// The check therefore maps them back through the frame, with a small tolerance for rounding.
TEST_F(BrushPolyRebuild, SnapsARotatedScaledBrushOntoTheWorldGrid) {
    UObject* actor = brushActor();
    makeCubeBrush(*modelOf(actor)->polys, nullptr, 100, 70, 50);
    set(actor, offsets::Actor::Rotation, Rotator{0, 8192, 0});
    set(actor, offsets::Actor::Location, Vector{3, 5, 7});
    setScale(actor, offsets::Brush::MainScale, {2, 1, 1});
    ASSERT_TRUE(snapBrushVertices(*actor, {16, 16, 16}));
    // Without this the loops below would pass on an empty poly list.
    ASSERT_FALSE(polysOf(actor).empty());
    for (const Poly& p : polysOf(actor))
        for (const Vector& v : p.vertices) {
            const Vector w = brushToWorld(*actor, v);
            for (const float c : {w.x, w.y, w.z})
                EXPECT_NEAR(c, 16 * std::round(c / 16), 2e-3f) << c;
        }
}

// A snapped world position can't be carried back through a zero factor, so the call returns false
// and leaves the vertices alone. An actor without a model is refused too.
TEST_F(BrushPolyRebuild, AFrameWithoutAnInverseIsNotSnapped) {
    UObject* actor = brushActor({polyOf({{7.9f, 8.1f, -8}, {100, 0, 0}, {0, 100, 0}})});
    setScale(actor, offsets::Brush::MainScale, {1, 0, 1});
    const std::vector<Poly> before = polysOf(actor);
    EXPECT_FALSE(snapBrushVertices(*actor, {16, 16, 16}));
    EXPECT_EQ(polysOf(actor)[0].vertices, before[0].vertices);
    EXPECT_FALSE(snapBrushVertices(*moverActor(), {16, 16, 16}));
}

TEST_F(BrushPolyRebuild, WorldPolysFollowTheFrameAndMirror) {
    UObject* actor = brushActor({polyOf({{0, 0, 0}, {64, 0, 0}, {0, 64, 0}})});
    set(actor, offsets::Actor::Location, Vector{100, 0, 0});
    set(actor, offsets::Actor::PrePivot, Vector{0, 0, 10});
    setScale(actor, offsets::Brush::MainScale, {-1, 1, 1});
    const std::vector<Poly> world = brushWorldPolys(*actor);
    ASSERT_EQ(world.size(), 1u);
    // (64, 0, 0) less the pivot is (64, 0, -10), mirrored (-64, 0, -10) and moved (36, 0, -10).
    // The corners are listed in reverse because the frame mirrors.
    const std::vector<Vector> expected = {{100, 64, -10}, {36, 0, -10}, {100, 0, -10}};
    EXPECT_EQ(world[0].vertices, expected);
    expectNear(world[0].normal, {0, 0, 1}, 1e-6f); // mirrored and reversed: still facing +Z
    EXPECT_EQ(polysOf(actor)[0].vertices[1], (Vector{64, 0, 0})) << "the model is not changed";
    EXPECT_TRUE(brushWorldPolys(*moverActor()).empty());
}

} // namespace
} // namespace hv
