/*
 * Edits the texture mapping, flags and textures of level surfaces and checks both the surface and
 * the brush polygon it was made from. Surfaces refer to shared pools of vectors and points by
 * index, so the tests also count how far a pool grows and whether an existing entry is found
 * again. A change to a surface is carried back into brush space through the brush's location and
 * scale, and reaches the polygons linked to the one it came from. Several tests pin when this step
 * is skipped or copies only part of the data.
 */
#include "BrushFixture.h"

#include "brush/SurfaceTools.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "vm/offsets/Offsets.h"

#include <cmath>

namespace hv {
namespace {

using test::polyOf;

using test::expectNear;

// Gives every test a level without surfaces and a brush of four polygons. Tests add the surfaces
// they need with addSurf and refer to them by the index it returns.
class SurfaceTools : public test::BrushFixture {
protected:
    void SetUp() override {
        BrushFixture::SetUp();
        level = test::makeObject<UModel>("LevelModel");
        stone = test::makeObject<UObject>("Stone");
        // Four brush polys: 1 and 3 linked to 0, 2 heads its own group.
        std::vector<Poly> polys;
        for (int32_t link : {0, 0, 2, 0}) {
            Poly p = polyOf({{0, 0, 0}, {64, 0, 0}, {64, 64, 0}});
            p.link = link;
            // A known starting flag lets a test tell a polygon that was written from one that was
            // left alone.
            p.polyFlags = 0x1;
            polys.push_back(p);
        }
        brush = brushActor(polys);
    }

    // A surface of `brush` made from brush poly `brushPoly`, with its vectors and base in the pools.
    int32_t addSurf(Vector normal, Vector u, Vector v, Vector base, int32_t brushPoly = 0) {
        BspSurf s;
        s.actor = brush;
        s.brushPoly = brushPoly;
        // Any value other than -1 will do: the operations that change a mapping set the light map
        // to -1, so a remaining 5 proves that the surface was passed over.
        s.lightMap = 5;
        s.normalVector = push(level->vectors, normal);
        s.textureUVector = push(level->vectors, u);
        s.textureVVector = push(level->vectors, v);
        s.basePoint = push(level->points, base);
        level->surfs.push_back(s);
        return static_cast<int32_t>(level->surfs.size() - 1);
    }
    // Appends without looking for an equal entry, so a pool can hold the same vector twice and
    // each added surface grows the vector pool by three. Tests that count growth take the size
    // after their addSurf calls.
    static int32_t push(std::vector<Vector>& pool, const Vector& v) {
        pool.push_back(v);
        return static_cast<int32_t>(pool.size() - 1);
    }
    // Returns a reference into the surface array, which a later addSurf may move. To compare
    // against an earlier state, copy the surface first, as the tests do with before.
    BspSurf& surf(int32_t s) { return level->surfs[s]; }
    Vector vector(int32_t index) { return level->vectors.at(index); }
    std::vector<Poly>& polys() { return polysOf(brush); }

    UModel* level = nullptr;
    UObject* brush = nullptr;
    UObject* stone = nullptr;
};

TEST_F(SurfaceTools, PansWrapInSixteenBitsAndAlwaysWriteBack) {
    // The surface comes from polygon 0, the head of the group, so its changes are written to that
    // polygon.
    const int32_t s = addSurf({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {});
    surf(s).panU = 32767;
    surf(s).panV = -5;
    panSurfs(*level, {s}, 1, 0, false);
    // 32767 + 1 does not fit in sixteen signed bits and comes out as -32768.
    EXPECT_EQ(surf(s).panU, -32768);
    EXPECT_EQ(surf(s).panV, -5);
    EXPECT_EQ(polys()[0].panU, -32768);
    panSurfs(*level, {s}, 70000, -70000, true);
    // With the last argument true the value replaces the old pan: 70000 - 65536 = 4464. Adding it
    // to -32768 would have wrapped to -28304 instead.
    EXPECT_EQ(surf(s).panU, 4464);
    EXPECT_EQ(surf(s).panV, -4464);
    // Makes the polygon differ from its surface, so that the pan by zero below has something to
    // restore.
    polys()[0].panU = 1;
    panSurfs(*level, {s}, 0, 0, false);
    EXPECT_EQ(polys()[0].panU, 4464) << "written back although nothing changed";
}

TEST_F(SurfaceTools, FlagsWriteBackOnlyAChangeAndNeverTheBuildBits) {
    const int32_t s = addSurf({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {});
    surf(s).polyFlags = 0x100;
    // The third argument holds the bits to set, the fourth those to clear. The bit is set already,
    // so nothing changes and the polygon keeps its 0x1.
    setSurfsFlags(*level, {s}, 0x100, 0);
    EXPECT_EQ(polys()[0].polyFlags, 0x1u) << "unchanged: not written";
    surf(s).polyFlags = 0xC3010104;
    setSurfsFlags(*level, {s}, 0, 0x100);
    EXPECT_EQ(surf(s).polyFlags, 0xC3010004u);
    // The polygon takes the surface's flags in place of its own, so its 0x1 is gone, and without
    // the bits 0xC3010000, which stay on the surface. Of 0xC3010004 this leaves 0x4.
    EXPECT_EQ(polys()[0].polyFlags, 0x4u);
    EXPECT_EQ(polys()[1].polyFlags, 0x4u);
    // Polygon 2 heads its own group and is not reached through polygon 0.
    EXPECT_EQ(polys()[2].polyFlags, 0x1u);
    setSurfsFlags(*level, {}, 0x8, 0);
    EXPECT_EQ(surf(s).polyFlags, 0xC3010004u) << "an empty selection changes nothing";
}

TEST_F(SurfaceTools, AWriteBackReachesItsPolyAndTheGroupItHeads) {
    const int32_t head = addSurf({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {}, 0);
    const int32_t member = addSurf({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {}, 1);
    // The brush has polygons 0 to 3, so index 4 refers to none. The surface itself must still be
    // edited, just without a write back.
    const int32_t stray = addSurf({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {}, 4);
    UObject* other = test::makeObject<UObject>("Other");
    // 99 and -1 are no valid surfaces; they are passed over without stopping the rest of the
    // selection.
    setSurfsTexture(*level, {member, 99, -1}, other);
    EXPECT_EQ(surf(member).texture, other);
    EXPECT_EQ(polys()[1].texture, other);
    EXPECT_EQ(polys()[0].texture, nullptr);
    EXPECT_EQ(polys()[3].texture, nullptr) << "linked to 0, not to 1";
    // Writing through polygon 0 also reaches 1 and 3, whose links name it. The texture that
    // polygon 1 got on its own is overwritten.
    setSurfsTexture(*level, {head, stray}, stone);
    EXPECT_EQ(surf(stray).texture, stone);
    EXPECT_EQ(polys()[0].texture, stone);
    EXPECT_EQ(polys()[1].texture, stone);
    EXPECT_EQ(polys()[2].texture, nullptr);
    EXPECT_EQ(polys()[3].texture, stone);
}

TEST_F(SurfaceTools, FloorAlignmentPutsTheBaseOnTheZAxis) {
    set(brush, offsets::Actor::Location, Vector{0, 0, 32});
    setScale(brush, offsets::Brush::MainScale, {2, 1, 1});
    const int32_t floor = addSurf({0, 0, 1}, {0, 0.5f, 0}, {3, 0, 0}, {10, 20, 64});
    // The normal is nearly horizontal, so floor alignment does not apply to this surface.
    const int32_t steep = addSurf({0.9995f, 0, 0.03f}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, 2);
    surf(floor).panU = 9;
    const BspSurf before = surf(steep);
    alignSurfs(*level, {floor, steep}, AlignFloor);
    EXPECT_EQ(vector(surf(floor).textureUVector), (Vector{1, 0, 0}));
    EXPECT_EQ(vector(surf(floor).textureVVector), (Vector{0, 1, 0}));
    // The base moves to the axis at its old height: (10, 20, 64) becomes (0, 0, 64).
    EXPECT_EQ(level->points.at(surf(floor).basePoint), (Vector{0, 0, 64}));
    EXPECT_EQ(surf(floor).panU, 0);
    EXPECT_EQ(surf(floor).lightMap, -1);
    // In brush space: X is stretched by 2 (the axis grows with it), the brush stands 32 up.
    expectNear(polys()[0].textureU, {2, 0, 0}, 1e-6f);
    expectNear(polys()[0].textureV, {0, 1, 0}, 1e-6f);
    expectNear(polys()[0].base, {0, 0, 32}, 1e-6f);
    // A steep surface keeps its mapping and is only written back.
    EXPECT_EQ(surf(steep).textureUVector, before.textureUVector);
    EXPECT_EQ(surf(steep).basePoint, before.basePoint);
    EXPECT_EQ(surf(steep).lightMap, 5);
    expectNear(polys()[2].textureU, {0, 1, 0}, 1e-6f);
    // The base (1, 2, 3) is taken into brush space: x is halved by the scale of 2, and z loses the
    // brush's height, 3 - 32 = -29.
    expectNear(polys()[2].base, {0.5f, 2, -29}, 1e-6f);
}

TEST_F(SurfaceTools, WallAlignmentRunsAlongTheWallAndDown) {
    // The first axis expected below, (1, 0, 0), is already in the pool as this surface's old V.
    const int32_t wall = addSurf({0, -1, 0}, {0, 0, 1}, {1, 0, 0}, {5, 6, 7});
    // The normal's z is exactly the limit up to which wall alignment could apply; unlike the steep
    // surface in the floor test, this one is not even written back.
    const int32_t slope = addSurf({0.31224990f, 0, 0.95f}, {0, 1, 0}, {0, 0, 1}, {}, 2);
    const size_t vectors = level->vectors.size();
    alignSurfs(*level, {wall, slope}, AlignWall);
    EXPECT_EQ(vector(surf(wall).textureUVector), (Vector{1, 0, 0}));
    EXPECT_EQ(vector(surf(wall).textureVVector), (Vector{0, 0, -1}));
    EXPECT_EQ(surf(wall).lightMap, -1);
    EXPECT_EQ(polys()[0].textureV, (Vector{0, 0, -1}));
    // The surface's base is (5, 6, 7), so a copied base would show here.
    EXPECT_EQ(polys()[0].base, polys()[0].vertices[0]) << "the base is not written";
    EXPECT_EQ(surf(slope).lightMap, 5) << "a slope at 0.95 is skipped";
    EXPECT_EQ(polys()[2].textureU, Vector{}) << "and not written back";
    EXPECT_EQ(level->vectors.size(), vectors + 1) << "(1, 0, 0) found in the pool, (0, 0, −1) appended";
}

TEST_F(SurfaceTools, WallPanDropsTheBaseAlongTheVAxisToHeightZero) {
    const int32_t wall = addSurf({1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {4, 5, 100});
    // Here V is almost level: coming down from height 100 with a z of -0.05 would take a shift of
    // 2000 units along the axis.
    const int32_t flatV = addSurf({1, 0, 0}, {0, 1, 0}, {0, 0.99875f, -0.05f}, {4, 5, 100}, 2);
    alignSurfs(*level, {wall, flatV}, AlignWallPan);
    // V points straight down, so moving the base 100 units along it brings z to zero and leaves x
    // and y as they were.
    EXPECT_EQ(level->points.at(surf(wall).basePoint), (Vector{4, 5, 0}));
    EXPECT_EQ(surf(wall).lightMap, -1);
    EXPECT_EQ(polys()[0].base, (Vector{4, 5, 0}));
    EXPECT_EQ(level->points.at(surf(flatV).basePoint), (Vector{4, 5, 100}));
    EXPECT_EQ(surf(flatV).lightMap, 5);
    alignSurfs(*level, {flatV}, 7);
    EXPECT_EQ(surf(flatV).lightMap, 5) << "an unknown mode does nothing";
    // This mode drops the light map and writes the surface back, but moves neither its base nor
    // its height.
    alignSurfs(*level, {flatV}, AlignOneTile);
    EXPECT_EQ(surf(flatV).lightMap, -1);
    EXPECT_EQ(polys()[2].base, (Vector{4, 5, 100}));
}

TEST_F(SurfaceTools, RotatingAQuarterTurnSwapsTheAxes) {
    const int32_t s = addSurf({0, 0, 1}, {2, 0, 0}, {0, 3, 0}, {});
    const double theta = 90 * 3.14159265358979 / 180;
    // In float the cosine of a quarter turn is a tiny number and not exactly zero, so the rotated
    // axes are slightly off the round values.
    const float c = static_cast<float>(std::cos(theta)), sn = static_cast<float>(std::sin(theta));
    const size_t vectors = level->vectors.size();
    // The four numbers are the rows of a matrix on the two axes: U becomes c * U + sn * V, and V
    // becomes -sn * U + c * V. With U = (2, 0, 0) and V = (0, 3, 0) this gives (0, 3, 0) and (-2,
    // 0, 0).
    transformSurfTextures(*level, {s}, false, c, sn, -sn, c);
    expectNear(vector(surf(s).textureUVector), {0, 3, 0}, 1e-6f);
    expectNear(vector(surf(s).textureVVector), {-2, 0, 0}, 1e-6f);
    EXPECT_EQ(level->vectors.size(), vectors + 1) << "(0, 3, 0) found within the loose tolerance";
    EXPECT_EQ(surf(s).lightMap, -1);
    expectNear(polys()[0].textureU, {0, 3, 0}, 1e-6f);
    // Normalised, then doubled; the old vectors stay in the pool.
    transformSurfTextures(*level, {s}, true, 2, 0, 0, 2);
    expectNear(vector(surf(s).textureUVector), {0, 2, 0}, 1e-6f);
    expectNear(vector(surf(s).textureVVector), {-2, 0, 0}, 1e-6f);
    // Two entries in total since the start: (-2, 0, 0) from the rotation and (0, 2, 0) from the
    // doubling.
    EXPECT_EQ(level->vectors.size(), vectors + 2) << "(−2, 0, 0) was found again";
}

TEST_F(SurfaceTools, AZeroAxisIsLeftAlone) {
    // A zero axis has no direction and cannot be brought to unit length, so the surface must be
    // left out rather than get an undefined result. Neither the identity nor the all-zero matrix
    // below may touch it, its light map, the pool or the polygon.
    const int32_t s = addSurf({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {});
    const BspSurf before = surf(s);
    const size_t vectors = level->vectors.size();
    transformSurfTextures(*level, {s}, true, 1, 0, 0, 1);
    transformSurfTextures(*level, {s}, true, 0, 0, 0, 0);
    EXPECT_EQ(surf(s).textureUVector, before.textureUVector);
    EXPECT_EQ(surf(s).lightMap, 5);
    EXPECT_EQ(level->vectors.size(), vectors);
    EXPECT_EQ(polys()[0].textureV, Vector{});
}

TEST_F(SurfaceTools, DefaultAlignmentTakesThePolysOwnAxes) {
    set(brush, offsets::Actor::Location, Vector{0, 0, 50});
    // Both axes start along the normal, so a mapping that lies in the plane afterwards must have
    // come from the alignment.
    const int32_t s = addSurf({0, 0, 1}, {0, 0, 7}, {0, 0, 7}, {1, 1, 50});
    surf(s).panV = 3;
    alignSurfs(*level, {s}, AlignDefault);
    const Vector u = vector(surf(s).textureUVector), v = vector(surf(s).textureVVector);
    // The exact direction is left open. What is required is that the axes have unit length, are
    // perpendicular to each other and lie in the polygon's plane.
    EXPECT_NEAR(u.x * u.x + u.y * u.y, 1.0f, 1e-5f);
    EXPECT_NEAR(v.x * v.x + v.y * v.y, 1.0f, 1e-5f);
    EXPECT_NEAR(u.x * v.x + u.y * v.y, 0.0f, 1e-6f);
    EXPECT_EQ(u.z, 0.0f);
    EXPECT_EQ(surf(s).panV, 0);
    EXPECT_EQ(surf(s).lightMap, -1);
    EXPECT_EQ(level->points.at(surf(s).basePoint), (Vector{1, 1, 50})) << "the surface keeps its base";
    expectNear(polys()[0].textureU, u, 1e-6f);
    // The brush stands 50 up, so the base at height 50 is at 0 in brush space.
    expectNear(polys()[0].base, {1, 1, 0}, 1e-6f);
}

TEST_F(SurfaceTools, ABrushWithoutAnInverseWritesNoAxes) {
    // A scale of zero on y flattens the brush, and its transform cannot be undone to carry axes or
    // base back into brush space.
    setScale(brush, offsets::Brush::MainScale, {1, 0, 1});
    const int32_t s = addSurf({0, 0, 1}, {0, 0, 7}, {0, 0, 7}, {1, 1, 50});
    const BspSurf before = surf(s);
    const size_t vectors = level->vectors.size(), points = level->points.size();
    alignSurfs(*level, {s}, AlignDefault);
    EXPECT_EQ(surf(s).textureUVector, before.textureUVector);
    EXPECT_EQ(surf(s).lightMap, 5);
    EXPECT_EQ(level->vectors.size(), vectors);
    EXPECT_EQ(polys()[0].texture, nullptr) << "skipped entirely";
    surf(s).texture = stone;
    // Floor alignment works on the surface in level space and needs no inverse; only the write
    // back of axes and base depends on it.
    alignSurfs(*level, {s}, AlignFloor);
    EXPECT_EQ(polys()[0].texture, stone) << "the plain copies are still made";
    EXPECT_EQ(polys()[0].textureU, Vector{});
    EXPECT_EQ(polys()[0].base, polys()[0].vertices[0]);
    EXPECT_EQ(level->points.size(), points + 1) << "the surface itself is still aligned";
    // Dividing by the zero scale would leave infinities or NaNs in the shared pool, where other
    // surfaces could pick them up.
    for (const Vector& p : level->vectors)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

} // namespace
} // namespace hv
