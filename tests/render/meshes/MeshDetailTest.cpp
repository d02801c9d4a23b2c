/*
 * Checks the numbers settled before a mesh is drawn: how vertex counts are rounded, how much
 * detail a mesh gets at a given distance, view angle and scale, and the frame that places it. The
 * detail cases run through a table over one shared mesh, whose settings are rewritten for each
 * row. Frames carry their scale in the length of the axes, so comparing the axes checks direction
 * and size together.
 */
#include "package/resources/UMesh.h"
#include "render/meshes/MeshDetail.h"
#include "render/meshes/MeshFrames.h"
#include "render/scene/SceneFixture.h"
#include "support/ClassBuilder.h"

#include <cmath>
#include <limits>

namespace hv {
namespace {

TEST(MeshDetailRounding, TiesGoToEvenAndOutOfRangeSaturates) {
    constexpr int32_t most = std::numeric_limits<int32_t>::max();
    constexpr int32_t least = std::numeric_limits<int32_t>::min();
    // Converting a float outside the integer's range is undefined in C++, so the limits must be
    // applied before the cast. NaN compares false with both limits and needs an answer of its own,
    // 0.
    const struct {
        float in;
        int32_t out;
    } cases[] = {{2.5f, 2},       {3.5f, 4},         {-2.5f, -2},   {529.4f, 529},      {NAN, 0},
                 {1e30f, most},   {-1e30f, least},   {INFINITY, most}, {-INFINITY, least}};
    for (const auto& c : cases)
        EXPECT_EQ(roundEvenSaturated(c.in), c.out) << c.in;
}

// A LOD mesh of 1000 vertices, scale 1. Seen 1000 units ahead through 90 degrees on 640 pixels (fov tangent
// 1, resolution 1): numerator 430, denominator 0.25 × 1000 × (1000 × 0.003 + 0.25) = 812.5, so the target
// is 430 / 812.5 × 1000 = 529.23 vertices, in inverse proportion to the distance.
TEST(MeshDetailChoice, TargetCountsAndFullDetail) {
    auto* mesh = test::makeObject<ULodMesh>("Detailed");
    mesh->modelVerts = 1000;
    // Without a collapse list the mesh would get no reduced detail, as the mesh in the next test
    // shows.
    mesh->pointCollapse.assign(1000, 0);
    mesh->meshScaleMax = 1.0f;
    // Strength, minimum and morph are written to the mesh; fov, forward and drawScale are passed
    // to the call. A target of −1 means that the mesh is drawn in full.
    struct Case {
        const char* what;
        float strength, minVerts, morph, fov, forward, drawScale;
        bool useLod;
        int32_t lodVertices;
        bool morphing;
        int32_t morphVertices;
        float target; // NAN: only "kept fractional" is checked
    };
    // The morph count is the target × (1 − morph), taken before the target is limited to n. At
    // distance 100 the target is 5292.3, and with morph 0.1 that gives 4763, not below 1000, so no
    // morphing. At 400 it is 1323.1, half of which rounds to 662, below 1000. At 2000 the target
    // 264.6 is raised to 501, and half of that, 250.5, goes to the even 250. A fov of 0 and the
    // extreme strength and scale push the count past int32_t, where it saturates.
    const Case cases[] = {
        {"plain: counts rounded, target kept", 1, 0, 0, 90, 1000, 1, true, 529, false, 0, NAN},
        {"near: reaches n", 1, 0, 0, 90, 100, 1, true, 1000, false, 0, -1},
        {"raised to the minimum", 1, 600, 0, 90, 1000, 1, true, 600, false, 0, 600},
        {"morph tie goes to even, kept", 1, 501, 0.5f, 90, 2000, 1, true, 501, true, 250, 501},
        {"morph below lodVertices at n keeps the target", 1, 0, 0.5f, 90, 400, 1, true, 1000, true, 662, NAN},
        {"morph not below: full detail", 1, 0, 0.1f, 90, 100, 1, true, 1000, false, 4763, -1},
        {"fov 0", 1, 0, 0.5f, 0, 1000, 1, true, 1000, false, std::numeric_limits<int32_t>::max(), -1},
        {"fov NaN", 1, 0, 0.5f, NAN, 1000, 1, true, 1000, false, 0, -1},
        {"strength 1e-30", 1e-30f, 0, 0.5f, 90, 1000, 1, true, 1000, false, std::numeric_limits<int32_t>::max(), -1},
        {"DrawScale 1e30", 1, 0, 0.5f, 90, 1000, 1e30f, true, 1000, false, std::numeric_limits<int32_t>::max(), -1},
        {"negative strength: the minimum", -1, 50, 0, 90, 1000, 1, true, 50, false, 0, 50},
        {"no strength", 0, 0, 0, 90, 1000, 1, false, 0, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mesh->lodStrength = c.strength;
        mesh->lodMinVerts = static_cast<uint32_t>(c.minVerts);
        mesh->lodMorph = c.morph;
        const MeshDetail d = meshDetail(mesh, c.fov, c.forward, 640, c.drawScale, 1.0f);
        EXPECT_EQ(d.useLod, c.useLod);
        EXPECT_EQ(d.lodVertices, c.lodVertices);
        EXPECT_EQ(d.morph, c.morphing);
        // Rows with no morphing and a 0 leave the count unchecked, so that 0 is no claim about the
        // result.
        if (c.morphing || c.morphVertices != 0) {
            EXPECT_EQ(d.morphVertices, c.morphVertices);
        }
        if (std::isnan(c.target)) {
            EXPECT_NE(d.target, std::nearbyint(d.target)) << d.target;
        } else {
            EXPECT_EQ(d.target, c.target);
        }
    }
}

TEST(MeshDetailChoice, NeedsACollapseListAndALodMesh) {
    auto* mesh = test::makeObject<ULodMesh>("Flat");
    mesh->modelVerts = 10;
    mesh->lodStrength = 1.0f;
    // Strength and vertices are set, so the empty collapse list alone decides this.
    EXPECT_FALSE(meshDetail(mesh, 90, 1000, 640, 1, 1).useLod);
    EXPECT_EQ(meshDetail(nullptr, 90, 1000, 640, 1, 1).target, -1.0f);
}

TEST(MeshFrames, WeaponTriangleFrames) {
    const Vector v0{10, 0, 0}, v1{20, 0, 0}, v2{10, 10, 0};
    // Along v0 → v1, then (1, 0, 0) × (0, 10, 0) = +z, then x × z = −y; origin midway between v0 and v2.
    const Coords unit = weaponFrame(v0, v1, v2, 0.0f);
    EXPECT_EQ(unit.origin, (Vector{10, 5, 0}));
    EXPECT_EQ(unit.xAxis, (Vector{1, 0, 0})) << "scale 0 draws at 1";
    EXPECT_EQ(unit.yAxis, (Vector{0, 0, 1}));
    EXPECT_EQ(unit.zAxis, (Vector{0, -1, 0}));
    // A negative scale also draws at 1 and does not mirror the weapon.
    EXPECT_EQ(weaponFrame(v0, v1, v2, -3.0f).xAxis, (Vector{1, 0, 0}));
    EXPECT_EQ(weaponFrame(v0, v1, v2, 2.0f).zAxis, (Vector{0, -2, 0}));

    // Two equal corners give no direction to normalise. The axes become zero; a NaN from dividing
    // by the length would fail these comparisons.
    const Coords flat = weaponFrame(v0, v0, v2, 1.0f);
    EXPECT_EQ(flat.xAxis, (Vector{}));
    EXPECT_EQ(flat.yAxis, (Vector{}));
    EXPECT_EQ(flat.zAxis, (Vector{}));
}

class MeshActorFrame : public test::SceneTest {};

TEST_F(MeshActorFrame, ScaledAxesAtLocationPlusPivot) {
    UObject* actor = test::makeScriptObject("Engine.Actor", "Statue");
    test::setScriptValue(actor, offsets::Actor::DrawScale, 2.0f);
    test::setScriptValue(actor, offsets::Actor::Location, Vector{1, 2, 3});
    test::setScriptValue(actor, offsets::Actor::PrePivot, Vector{0, 0, 10});
    Coords frame = meshActorFrame(*actor);
    // The pivot is added unscaled: 3 + 10 = 13, where a pivot multiplied by DrawScale would give
    // 23.
    EXPECT_EQ(frame.origin, (Vector{1, 2, 13}));
    EXPECT_EQ(frame.xAxis, (Vector{2, 0, 0}));
    EXPECT_EQ(frame.yAxis, (Vector{0, 2, 0}));
    EXPECT_EQ(frame.zAxis, (Vector{0, 0, 2}));

    // A quarter turn of yaw (only the low 16 bits count) turns x to +y and y to −x.
    test::setScriptValue(actor, offsets::Actor::Rotation, Rotator{0, 16384 + 65536, 0});
    // A full turn is 65536 units, so 16384 is a quarter. The sine and cosine need not be exact,
    // hence the tolerance.
    frame = meshActorFrame(*actor);
    EXPECT_NEAR(frame.xAxis.x, 0, 1e-6);
    EXPECT_NEAR(frame.xAxis.y, 2, 1e-6);
    EXPECT_NEAR(frame.yAxis.x, -2, 1e-6);
    EXPECT_NEAR(frame.zAxis.z, 2, 1e-6);
}

} // namespace
} // namespace hv
