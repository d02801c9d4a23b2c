/*
 * Checks the cube, cylinder and sheet makers, and setBrushPolys, which takes vertices and index
 * lists directly. Each call replaces the contents of the UPolys it is given, so a test can reuse
 * one object for several shapes. Solids are checked twice over: face by face for order, normals
 * and names, and as a whole by being closed and having the expected volume.
 */
#include "BrushFixture.h"
#include "SolidChecks.h"

#include "brush/PrimitiveBrushes.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>

namespace hv {
namespace {

using test::closed;
using test::volume;

class PrimitiveBrushes : public test::BrushFixture {
protected:
    void SetUp() override {
        BrushFixture::SetUp();
        polys = test::makeObject<UPolys>("PrimitivePolys");
        texture = test::makeObject<UObject>("SomeTexture");
    }

    UPolys* polys = nullptr;
    UObject* texture = nullptr;
};

TEST_F(PrimitiveBrushes, CubesAreClosedBoxesCentredOnTheOrigin) {
    // The second size has three different sides, so a mix-up of axes would show.
    const struct { float x, y, z; } sizes[] = {{256, 256, 256}, {64, 128, 32}};
    for (const auto& s : sizes) {
        makeCubeBrush(*polys, texture, s.x, s.y, s.z);
        const std::vector<Poly>& list = polys->polys;
        ASSERT_EQ(list.size(), 6u);
        // Faces in order −X, +Y, +X, −Y, +Z, −Z, their normals outward.
        const Vector normals[] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(list[i].normal, normals[i]) << i;
            // Link equals the poly's own index, which puts each face in a group of its own.
            EXPECT_EQ(list[i].link, static_cast<int32_t>(i));
            EXPECT_EQ(list[i].brushPoly, -1);
            EXPECT_EQ(list[i].texture, texture);
            EXPECT_EQ(list[i].itemName, Name());
            for (const Vector& v : list[i].vertices) {
                EXPECT_EQ(std::fabs(v.x), s.x / 2);
                EXPECT_EQ(std::fabs(v.y), s.y / 2);
                EXPECT_EQ(std::fabs(v.z), s.z / 2);
            }
        }
        EXPECT_EQ(list[0].vertices[0], (Vector{-s.x / 2, -s.y / 2, -s.z / 2})); // vertex 0 opens the −X face
        EXPECT_EQ(list[4].vertices[0], (Vector{-s.x / 2, s.y / 2, s.z / 2}));   // vertex 3 the +Z face
        EXPECT_TRUE(closed(list));
        // Widened to double before multiplying; the second box gives 64 · 128 · 32 = 262144.
        EXPECT_DOUBLE_EQ(volume(list), double(s.x) * s.y * s.z);
    }
}

TEST_F(PrimitiveBrushes, CylinderDefaultsMakeFannedCaps) {
    makeCylinderBrush(*polys, 256, nullptr, 256, 256);
    const std::vector<Poly>& list = polys->polys;
    // A cap poly holds at most 16 vertices, which is 14 triangles of the fan. A 256-sided cap
    // needs 254 triangles, so 18 full pieces cover 252 and a 19th with 4 vertices covers the last
    // 2.
    ASSERT_EQ(list.size(), 256u + 19u + 19u);
    std::map<std::tuple<float, float, float>, int> corners;
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(list[i].itemName, Name("Wall"));
        EXPECT_EQ(list[i].vertices.size(), 4u);
        for (const Vector& v : list[i].vertices)
            ++corners[{v.x, v.y, v.z}];
    }
    // Two rings of 256 corners. The map compares floats exactly, so neighbouring walls must share
    // identical coordinates or the count would rise.
    EXPECT_EQ(corners.size(), 512u);
    for (size_t cap = 0; cap < 2; ++cap)
        for (size_t piece = 0; piece < 19; ++piece) {
            // The walls come first, then the 19 pieces of the top cap, then those of the bottom
            // one.
            const Poly& p = list[256 + cap * 19 + piece];
            EXPECT_EQ(p.itemName, Name("Cap"));
            EXPECT_EQ(p.vertices.size(), piece < 18 ? 16u : 4u);
            EXPECT_EQ(p.texture, nullptr);
            EXPECT_NEAR(p.normal.z, cap == 0 ? 1.0f : -1.0f, 1e-6f);
        }
    // The top cap is walked backwards from vertex 2n − 1.
    EXPECT_EQ(list[256].vertices[0].z, 128);
    // The last pair of the ring sits one step before (0, 256), so its x is −256 · sin(2π / 256),
    // about −6.28.
    EXPECT_NEAR(list[256].vertices[0].x, -256 * std::sin(2 * std::numbers::pi / 256), 1e-3);
    EXPECT_TRUE(closed(list));
    const double n = 256, r = 256, h = 256;
    // Area of a regular n-sided polygon, n · r² · sin(2π / n) / 2, times the height.
    EXPECT_NEAR(volume(list), n * r * r * std::sin(2 * std::numbers::pi / n) / 2 * h, 1e-5 * r * r * h);
}

TEST_F(PrimitiveBrushes, CylinderSidesAndCorners) {
    makeCylinderBrush(*polys, 4, texture, 100, 50);
    const std::vector<Poly>& list = polys->polys;
    ASSERT_EQ(list.size(), 6u);
    // Wall 0 joins the first pair (0, 100) to the second (100, 0).
    test::expectNear(list[0].vertices[0], {0, 100, -25}, 1e-4f);
    test::expectNear(list[0].vertices[1], {0, 100, 25}, 1e-4f);
    test::expectNear(list[0].vertices[2], {100, 0, 25}, 1e-4f);
    test::expectNear(list[0].vertices[3], {100, 0, -25}, 1e-4f);
    // The wall runs from (0, 100) to (100, 0), so its outward normal points halfway between +X and
    // +Y.
    test::expectNear(list[0].normal, {std::sqrt(0.5f), std::sqrt(0.5f), 0}, 1e-5f);
    EXPECT_TRUE(closed(list));
    // The base is a square with diagonal 200 and area 20000, so the volume is 1000000.
    EXPECT_NEAR(volume(list), 4 * 100.0 * 100 * std::sin(std::numbers::pi / 2) / 2 * 50, 0.5);

    // Side counts are held between 3, the fewest that enclose an area, and maxCylinderSides.
    const struct {
        int32_t asked, built;
    } sides[] = {{2, 3},
                 {0, 3},
                 {-5, 3},
                 {std::numeric_limits<int32_t>::min(), 3},
                 {7, 7},
                 {std::numeric_limits<int32_t>::max(), maxCylinderSides},
                 {maxCylinderSides + 1, maxCylinderSides}};
    for (const auto& s : sides)
        EXPECT_EQ(cylinderSides(s.asked), s.built) << s.asked;
    // Clamped to 3 sides, which makes three walls and one triangle for each cap.
    makeCylinderBrush(*polys, -5, texture, 100, 50);
    EXPECT_EQ(polys->polys.size(), 3u + 2u);
    EXPECT_TRUE(closed(polys->polys));
}

TEST_F(PrimitiveBrushes, SheetIsOneTwoSidedQuad) {
    makeSheetBrush(*polys, texture, 128, 64);
    ASSERT_EQ(polys->polys.size(), 1u);
    const Poly& p = polys->polys[0];
    // Width 128 runs along x and 64 along y, each halved around the origin.
    EXPECT_EQ(p.vertices, (std::vector<Vector>{{64, 32, 0}, {64, -32, 0}, {-64, -32, 0}, {-64, 32, 0}}));
    EXPECT_EQ(p.polyFlags, 0x108u);
    EXPECT_EQ(p.itemName, Name("Sheet"));
    EXPECT_EQ(p.link, 0);
    EXPECT_EQ(p.texture, texture);
}

TEST_F(PrimitiveBrushes, SetBrushPolysReplacesOrRefuses) {
    makeCubeBrush(*polys, texture, 8, 8, 8);
    const std::vector<Vector> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Index 3 is past the last of three vertices, so the call is refused and the cube's six polys
    // stay.
    EXPECT_FALSE(setBrushPolys(*polys, v, {{{0, 1, 3}, 1, Name(), 0}}, nullptr));
    EXPECT_EQ(polys->polys.size(), 6u);
    EXPECT_TRUE(
        setBrushPolys(*polys, v, {{{0, 1, 2}, -1, Name("Tri"), 4}, {{2, 1, 0}, 1, Name(), 0}}, nullptr));
    ASSERT_EQ(polys->polys.size(), 2u);
    // The direction −1 walks the indices 0, 1, 2 backwards.
    EXPECT_EQ(polys->polys[0].vertices, (std::vector<Vector>{v[2], v[1], v[0]}));
    // The second poly lists 2, 1, 0 forwards, so it has the same corners as the first and still
    // gets its own link.
    EXPECT_EQ(polys->polys[1].link, 1) << "each poly is a group of its own, coplanar or not";
    // An empty list is valid input and clears the polys.
    EXPECT_TRUE(setBrushPolys(*polys, v, {}, texture));
    EXPECT_TRUE(polys->polys.empty());
}

} // namespace
} // namespace hv
