/*
 * Checks what adding a brush or a mover from a builder brush does to a level: which values the new
 * actor takes over, what its own model holds, and whether the level's model is cut. The fixture
 * sets up a level with a LevelInfo and a builder brush, a 64-unit cube at (100, 0, 0), and the
 * tests alter that state before they call addBrush or addMover. Script values are read and written
 * at their offsets through get and set, so the type given must match the property's.
 */
#include "BrushFixture.h"

#include "brush/AddBrush.h"
#include "brush/PrimitiveBrushes.h"
#include "core/UClass.h"
#include "core/VectorMath.h"
#include "geometry/CurrentTexture.h"
#include "package/ClassLookup.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

namespace hv {
namespace {

class AddBrush : public test::BrushFixture {
protected:
    void SetUp() override {
        BrushFixture::SetUp();
        // The model classes a real Engine package exports, made in memory beside the actor classes.
        for (const char* name : {"Model", "Polys"})
            createSubclass(test::scriptClass("Object"), Name(name))->outer =
                test::scriptClass("Engine.Actor")->outer;
        level = test::makeObject<ULevel>("MyLevel", test::makeObject<UObject>("MyMap"));
        // Shares the level's outer, MyMap, which is also where an added actor is expected to go.
        level->model = test::makeObject<UModel>("MyLevelModel", level->outer);
        levelInfo = test::makeScriptObject("Engine.LevelInfo", "Info");
        builder = brushActor();
        makeCubeBrush(*modelOf(builder)->polys, nullptr, 64, 64, 64);
        set(builder, offsets::Actor::Location, Vector{100, 0, 0});
        // The LevelInfo comes first, and added actors are expected to have it as their Level.
        level->actors = {levelInfo, builder};
        // The current texture is state outside the fixture, so it is set again for each test;
        // added faces must take it.
        texture = test::makeObject<UObject>("Picked");
        setCurrentTexture(texture);
    }

    // New movers start from this object's values, so a test that changes it must do so before
    // addMover.
    static UObject* moverDefaults() { return findClass("Engine.Mover")->defaultObject.get(); }

    ULevel* level = nullptr;
    UObject* levelInfo = nullptr;
    UObject* builder = nullptr;
    UObject* texture = nullptr;
};

TEST_F(AddBrush, ASubtractedBoxIsCarvedInsideOut) {
    setScale(builder, offsets::Brush::MainScale, {1, 2, 1}, 0.3f, 4);
    set(builder, offsets::Actor::PrePivot, Vector{0, 0, 8});
    // The operation 2 and the flags 0x100 come back below as the new brush's CsgOper and
    // PolyFlags.
    UObject* added = addBrush(level, builder, 2, 0x100);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(level->actors.size(), 3u);
    EXPECT_EQ(level->actors[2], added);
    EXPECT_EQ(added->outer, level->outer);
    EXPECT_EQ(added->objectFlags, 0x370001u);
    EXPECT_TRUE(added->isA(Name("Brush")));
    EXPECT_EQ(get<uint8_t>(added, offsets::Brush::CsgOper), 2);
    EXPECT_EQ(get<uint32_t>(added, offsets::Brush::PolyFlags), 0x100u);
    EXPECT_EQ(get<UObject*>(added, offsets::Actor::Level), levelInfo);
    EXPECT_EQ(get<Vector>(added, offsets::Actor::Location), (Vector{100, 0, 0}));
    EXPECT_EQ(get<Vector>(added, offsets::Actor::PrePivot), (Vector{0, 0, 8}));
    const Scale scale = getScale(added, offsets::Brush::MainScale);
    EXPECT_EQ(scale.scale, (Vector{1, 2, 1}));
    EXPECT_EQ(scale.sheerRate, 0.3f);
    EXPECT_EQ(scale.sheerAxis, 4);

    UModel* model = modelOf(added);
    ASSERT_NE(model, nullptr);
    // The brush needs a model of its own, or giving its faces a texture would change the builder
    // brush as well.
    ASSERT_NE(model, modelOf(builder));
    EXPECT_EQ(model->objectFlags, 0x370001u);
    EXPECT_EQ(model->polys->objectFlags, 0x370001u);
    // The box is in the brush's own space: a 64-unit cube reaches z 32, where applying the pivot
    // of 8 would give 24.
    EXPECT_EQ(model->boundingBox.max.z, 32.0f);
    ASSERT_EQ(model->polys->polys.size(), 6u);
    for (const Poly& p : model->polys->polys) {
        EXPECT_EQ(p.texture, texture);
        EXPECT_EQ(p.brushPoly, -1);
    }
    for (const Poly& p : polysOf(builder))
        EXPECT_EQ(p.texture, nullptr) << "the builder brush keeps no texture";

    // The carved room's faces look into it: each surface normal points at the box's centre, (100, 0, −8).
    ASSERT_EQ(level->model->surfs.size(), 6u);
    ASSERT_NE(level->model->polys, nullptr);
    for (const BspSurf& s : level->model->surfs) {
        const Vector n = level->model->vectors.at(s.normalVector);
        const Vector base = level->model->points.at(s.basePoint);
        // The base point lies on the face, so a positive product puts the centre on the side the
        // normal points to. The centre's z is Location minus PrePivot, 0 − 8 = −8.
        EXPECT_GT(dotProduct(n, Vector{100, 0, -8} - base), 0.0f);
        EXPECT_EQ(s.actor, added);
        // Tested as a single bit, so other flags on the surface do not matter.
        EXPECT_NE(s.polyFlags & 0x100u, 0u);
    }
}

TEST_F(AddBrush, NothingIsAddedFromAnEmptyBuilderBrush) {
    polysOf(builder).clear();
    EXPECT_EQ(addBrush(level, builder, 1, 0), nullptr);
    EXPECT_EQ(addMover(level, builder, nullptr), nullptr);
    // A model with no Polys at all is a different case from the empty list above. It has to come
    // after it, because the list is reached through polys.
    modelOf(builder)->polys = nullptr;
    EXPECT_EQ(addBrush(level, builder, 1, 0), nullptr);
    EXPECT_EQ(addBrush(level, moverActor(), 1, 0), nullptr);
    EXPECT_EQ(addBrush(nullptr, builder, 1, 0), nullptr);
    EXPECT_EQ(addMover(level, nullptr, nullptr), nullptr);
    // Each refused call must leave the level as SetUp made it, with two actors and no nodes.
    EXPECT_EQ(level->actors.size(), 2u);
    EXPECT_TRUE(level->model->nodes.empty());
}

TEST_F(AddBrush, ALevelWithoutAModelOnlyGetsTheActor) {
    level->model = nullptr;
    // An empty list has no LevelInfo to offer, so the new brush's Level is expected to be null and
    // the brush becomes the only actor.
    level->actors.clear();
    UObject* added = addBrush(level, builder, 1, 0x108);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(get<uint32_t>(added, offsets::Brush::PolyFlags), 0x108u);
    EXPECT_EQ(get<UObject*>(added, offsets::Actor::Level), nullptr);
    EXPECT_EQ(level->actors.size(), 1u);
}

// The level's model gets its Polys made during the CSG: a failure there leaves nothing listed and
// everything the add made marked for deletion.
TEST_F(AddBrush, AThrowingCsgLeavesNothingBehind) {
    // Static, so the factory below can use it without a capture; it is set to 0 apart from its
    // declaration because a static is initialised just once.
    static int made;
    made = 0;
    registerFactory(Name("Polys"), []() -> std::unique_ptr<UObject> {
        // The first Polys belongs to the new brush's model and succeeds. The second is the one for
        // the level's model, and it throws.
        if (++made > 1)
            throw std::runtime_error("out of memory");
        return std::make_unique<UPolys>();
    });
    // Objects from this position on were made by the add, so the loop below skips those of the
    // fixture.
    const size_t before = allObjects().size();
    EXPECT_THROW(addBrush(level, builder, 1, 0), std::runtime_error);
    EXPECT_EQ(level->actors, (std::vector<UObject*>{levelInfo, builder}));
    std::vector<std::string> left;
    for (size_t i = before; i < allObjects().size(); ++i)
        if (UObject* object = allObjects()[i])
            left.push_back(object->objectClass->name.str() + (object->pendingKill ? " deleted" : " live"));
    // The names stand in the order the objects were made. There is one Polys because the second
    // threw before it existed.
    EXPECT_EQ(left, (std::vector<std::string>{"Model deleted", "Polys deleted", "Brush deleted"}));
}

TEST_F(AddBrush, MoversTakeTheirClassOnlyWhenItIsAMover) {
    UClass* door = createSubclass(test::scriptClass("Engine.Mover"), Name("DoorMover"));
    const struct {
        UClass* given;
        const char* made;
    } cases[] = {{test::scriptClass("Engine.Light"), "Mover"}, {door, "DoorMover"}, {nullptr, "Mover"}};
    // A Light is no Mover, so the plain Mover class takes its place, as it does when no class is
    // given.
    for (const auto& c : cases) {
        UObject* mover = addMover(level, builder, c.given);
        ASSERT_NE(mover, nullptr);
        EXPECT_EQ(mover->objectClass->name, Name(c.made));
    }
}

TEST_F(AddBrush, AMoverGetsItsOwnTreeAndNoCsg) {
    set(builder, offsets::Brush::PolyFlags, uint32_t{0x20});
    UObject* mover = addMover(level, builder, nullptr);
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(level->actors.back(), mover);
    // Lacks the 0x300000 that a brush from addBrush has in its 0x370001.
    EXPECT_EQ(mover->objectFlags, 0x70001u);
    EXPECT_EQ(modelOf(mover)->objectFlags, 0x70001u);
    // The builder brush's 0x20 is not carried over to the mover.
    EXPECT_EQ(get<uint32_t>(mover, offsets::Brush::PolyFlags), 0u);
    EXPECT_EQ(get<UObject*>(mover, offsets::Actor::Level), levelInfo);
    EXPECT_FALSE(modelOf(mover)->nodes.empty());
    EXPECT_TRUE(level->model->nodes.empty());
    // Key 0 with zero offsets: the mover stands where the builder brush does, and that is its base.
    EXPECT_EQ(get<uint8_t>(mover, offsets::Mover::KeyNum), 0);
    EXPECT_EQ(get<Vector>(mover, offsets::Actor::Location), (Vector{100, 0, 0}));
    EXPECT_EQ(get<Vector>(mover, offsets::Mover::BasePos), (Vector{100, 0, 0}));
}

TEST_F(AddBrush, AMoverStartsAtItsClampedKeyMeasuredFromKeyZero) {
    UObject* defaults = moverDefaults();
    // The keys run from 0 to 7, so 9 is clamped to 7, and the defaults for key 7 are filled in
    // below for that reason.
    set<uint8_t>(defaults, offsets::Mover::KeyNum, 9);
    set(defaults, offsets::Mover::KeyPos, Vector{0, 0, 8});
    set(defaults, offsets::Mover::KeyPos + 7 * sizeof(Vector), Vector{0, 0, 32});
    set(defaults, offsets::Mover::KeyRot, Rotator{0, 100, 0});
    set(defaults, offsets::Mover::KeyRot + 7 * sizeof(Rotator), Rotator{0, 1000, 1});
    set(builder, offsets::Actor::Rotation, Rotator{0, 2000, INT32_MAX});
    UObject* mover = addMover(level, builder, nullptr);
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(get<uint8_t>(mover, offsets::Mover::KeyNum), 7);
    // Base at the builder brush; key 7 placed at +32, stored as its offset past key 0's (0, 0, 8).
    EXPECT_EQ(get<Vector>(mover, offsets::Mover::BasePos), (Vector{100, 0, 0}));
    EXPECT_EQ(get<Vector>(mover, offsets::Mover::KeyPos + 7 * sizeof(Vector)), (Vector{0, 0, 24}));
    EXPECT_EQ(get<Vector>(mover, offsets::Mover::OldPos), (Vector{0, 0, 24}));
    // The base plus the stored offset: 0 + 24 on z, not the default's 32.
    EXPECT_EQ(get<Vector>(mover, offsets::Actor::Location), (Vector{100, 0, 24}));
    EXPECT_EQ(get<Vector>(mover, offsets::Mover::KeyPos), (Vector{0, 0, 8})) << "key 0 is never written";
    // Rotation: 2000 + 1000 on yaw; the roll wraps past INT32_MAX; key 7 keeps yaw 1000 − 100.
    const Rotator rotation = get<Rotator>(mover, offsets::Actor::Rotation);
    // Unlike the position, the rotation adds key 7's yaw as the defaults gave it; the stored 900
    // would make 2900.
    EXPECT_EQ(rotation.yaw, 3000);
    // INT32_MAX + 1 has to come out as INT32_MIN. Plain signed overflow is undefined in C++, so
    // the addition needs arithmetic that wraps.
    EXPECT_EQ(rotation.roll, INT32_MIN);
    const Rotator key = get<Rotator>(mover, offsets::Mover::KeyRot + 7 * sizeof(Rotator));
    EXPECT_EQ(key.yaw, 900);
    // Key 0 has no roll, so 1 − 0 leaves key 7's roll as it was.
    EXPECT_EQ(key.roll, 1);
    EXPECT_EQ(get<Rotator>(mover, offsets::Mover::OldRot).yaw, 900);
}

} // namespace
} // namespace hv
