/*
 * Checks how a brush actor's placement properties feed into CSG on a level model. The fixture
 * registers the engine resources, builds the Engine script classes and binds the property offsets
 * before a test makes its actors. From there the tests go from the coordinates of one brush,
 * through csgBrush cutting a cube out of an empty level, to csgIntersectBrush, which works the
 * other way round: it reads the level and rewrites the brush's own polys.
 */
#include "runtime/geometry/GeometryFixtures.h"
#include "runtime/world/BrushActors.h"

#include "geometry/BuildContext.h"
#include "geometry/Csg.h"
#include "geometry/PolyFlags.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"
#include "world/build/BrushCsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace hv {
namespace {

using test::setProperty;
using test::setScale;

class BrushCsg : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineResources();
        test::buildScriptClasses({"Engine"});
        ClassOffsetResolver resolver;
        bindEngineOffsets(resolver);
    }

    // A brush actor with a cube [0, 32]³ in brush space, unit scales, at `location`.
    UObject* cubeBrush(std::string_view name, Vector location) {
        return test::boxBrush("Engine.Brush", name, {0, 0, 0}, {32, 32, 32}, location);
    }

    UModel* levelModel() { return test::makeObject<UModel>("LevelModel"); }
};

TEST_F(BrushCsg, FramesReadTheScaleAndRotationProperties) {
    UObject* actor = cubeBrush("Framed", {});
    // The rate of 0.6 takes effect as 0.5: the scaled x of 2 adds 1 to y. Used as it stands it
    // would add 1.2, and the x checked below would be −1.2.
    setScale(actor, offsets::Brush::MainScale, {2, 1, 1}, 0.6f, 1);
    setProperty(actor, offsets::Actor::Rotation, Rotator{0, 16384, 0});
    ModelCoords coords;
    EXPECT_EQ(brushCoords(*actor, &coords, nullptr), 1.0f);
    // Brush x scaled by 2, sheered by 0.5 into y, then yawed a quarter turn: (2, 1, 0) → (−1, 2, 0).
    const Vector x = transformVector({1, 0, 0}, coords.pointXform);
    EXPECT_NEAR(x.x, -1.0f, 1e-5f);
    EXPECT_NEAR(x.y, 2.0f, 1e-5f);
    setScale(actor, offsets::Brush::PostScale, {1, 1, 0});
    // One zero factor in the post scale is enough for a result of 0. Both outputs may be null when
    // just the result is wanted.
    EXPECT_EQ(brushCoords(*actor, nullptr, nullptr), 0.0f);
}

TEST_F(BrushCsg, SubtractsAtTheActorsLocation) {
    BuildContext build;
    UModel* level = levelModel();
    UObject* actor = cubeBrush("Carver", {100, 0, 0});
    // The pivot comes off before the location is added: brush x 0 lands at 0 − 16 + 100 = 84, and
    // 32 lands at 116.
    setProperty(actor, offsets::Actor::PrePivot, Vector{16, 0, 0});
    EXPECT_EQ(csgBrush(build, actor, *level, 0, CsgSubtract, true), 1);
    // One node for each face of the cube; a cut into an empty level splits none of them.
    ASSERT_EQ(level->nodes.size(), 6u);
    for (const BspSurf& s : level->surfs)
        EXPECT_EQ(s.actor, actor);
    // The cube spans x from 84 to 116 in the world.
    float minX = 1e9f, maxX = -1e9f;
    for (const BspNode& n : level->nodes)
        for (const Vector& v : test::nodeCorners(*level, n)) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
        }
    EXPECT_EQ(minX, 84.0f);
    EXPECT_EQ(maxX, 116.0f);
}

TEST_F(BrushCsg, NothingHappensWithoutABrushOrWithABadOperationOrScale) {
    BuildContext build;
    UModel* level = levelModel();
    UObject* actor = cubeBrush("Carver", {});
    // A good cut comes first, so that the level has nodes and a change by the calls below would
    // show in the count.
    csgBrush(build, actor, *level, 0, CsgSubtract, false);
    const size_t before = level->nodes.size();
    UObject* noBrush = test::makeScriptObject("Engine.Brush", "Empty");
    EXPECT_EQ(csgBrush(build, noBrush, *level, 0, CsgSubtract, false), 0);
    UObject* other = cubeBrush("Other", {8, 8, 8});
    setProperty<uint8_t>(other, offsets::Brush::CsgOper, 7);
    EXPECT_EQ(csgBrush(build, other, *level, 0, 7, false), 0);
    // The operation passed is now one that worked above, and the scale has a zero y factor.
    setScale(other, offsets::Brush::MainScale, {1, 0, 1});
    EXPECT_EQ(csgBrush(build, other, *level, 0, CsgSubtract, false), 0);
    EXPECT_EQ(level->nodes.size(), before);
}

TEST_F(BrushCsg, IntersectRewritesTheBrushAndKeepsTheLevel) {
    BuildContext build;
    UModel* model = levelModel();
    UObject* carver = cubeBrush("Carver", {});
    csgBrush(build, carver, *model, 0, CsgSubtract, false);
    const size_t nodes = model->nodes.size();
    // The level object holds the carved model, which is how csgIntersectBrush gets at the solid
    // space.
    auto* level = test::makeObject<ULevel>("MyLevel");
    level->model = model;
    // A cube half inside the carved room: intersect keeps the half in solid, x from 32 to 48.
    UObject* builder = cubeBrush("Builder", {16, 0, 0});
    ASSERT_TRUE(csgIntersectBrush(level, builder, 0));
    EXPECT_EQ(model->nodes.size(), nodes);
    UModel* brush = test::brushModel(builder);
    ASSERT_NE(brush->polys, nullptr);
    EXPECT_EQ(brush->linked, 1);
    float minX = 1e9f, maxX = -1e9f;
    for (const Poly& p : brush->polys->polys)
        for (const Vector& v : p.vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
        }
    // Back in brush space: 16..32.
    EXPECT_EQ(minX, 16.0f);
    // The world range 32..48 less the builder's location of 16; the polys are stored without the
    // actor's placement.
    EXPECT_EQ(maxX, 32.0f);
    EXPECT_EQ(brush->boundingBox.max.x, 32.0f);
    EXPECT_FALSE(csgIntersectBrush(nullptr, builder, 0));
    EXPECT_FALSE(csgIntersectBrush(level, nullptr, 0));
}

} // namespace
} // namespace hv
