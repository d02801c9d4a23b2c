// The world object: a fresh world's fields, the live-actor snapshot, the stasis test, the player's view,
// the object-reference offsets and the clean-up of destroyed actors.
#include "SpawnWorld.h"

#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/ObjectReferenceOffsets.h"
#include "world/WorldHooks.h"
#include "world/actors/ActorState.h"

#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets::Actor;
using test::makeScriptObject;

// Lists pitch, yaw and roll in that order, so one EXPECT_EQ compares all three and prints them
// when they differ.
std::vector<int32_t> turns(const Rotator& r) {
    return {r.pitch, r.yaw, r.roll};
}

TEST(WorldObject, AFreshWorldIsEmptyWithNoTravelType) {
    World world;
    EXPECT_EQ(world.level, nullptr);
    EXPECT_EQ(world.levelInfo, nullptr);
    EXPECT_EQ(world.player(), nullptr);
    EXPECT_TRUE(world.actors.empty());
    EXPECT_EQ(world.travelType, -1);
    EXPECT_EQ(world.actorListVersion, 0u);
    EXPECT_FALSE(world.inTick);
    EXPECT_FALSE(world.inputHook);
    Vector location;
    Rotator rotation;
    float fov = 0;
    // Without a player there is nothing to see from, so the call answers false. The three
    // arguments only have to exist here, and their values afterwards are not checked.
    EXPECT_FALSE(world.playerCalcView(location, rotation, fov));
}

// Builds a parent and a child class whose properties cover each kind the walk must tell apart,
// then compares the offsets with a hand-made list. The int, the class reference, the object inside
// a struct and the array of objects must all be missing from it.
TEST(WorldObject, ReferenceOffsetsListEveryObjectElementButOuterClassAndNested) {
    UClass* object = test::makeObjectClass();
    test::ClassBuilder parent("Holder", object, test::package("Test"));
    parent.objectProperty("First").intProperty("Count").objectProperty("Many").dim(3);
    UClass* holder = parent.build();
    test::ClassBuilder child("Keeper", holder, test::package("Test"));
    UStruct* pair = child.structType("Pair").objectProperty("Inside").build();
    child.classProperty("Kind").structProperty("Both", pair);
    child.arrayProperty("List", test::makeProperty(PropertyKind::Object));
    child.objectProperty("Last");
    UClass* keeper = child.build();

    // The lookup goes through the child class, yet it also finds First and Many, which the parent
    // declares. The expected list likewise puts inherited properties before the child's own.
    const auto offset = [&](const char* name) {
        return static_cast<uint64_t>(keeper->findProperty(Name(name))->offset);
    };
    // Many has three elements of one 8-byte pointer each, so it gives three offsets: many, many +
    // 8 and many + 16.
    const uint64_t many = offset("Many");
    EXPECT_EQ(objectReferenceOffsets(keeper),
              (std::vector<uint64_t>{offset("First"), many, many + 8, many + 16, offset("Last")}));
    // Comparing addresses, not contents, shows that a second call returns the same stored list
    // instead of building a new one.
    EXPECT_EQ(&objectReferenceOffsets(keeper), &objectReferenceOffsets(keeper));
    EXPECT_TRUE(objectReferenceOffsets(nullptr).empty());
}

class WorldState : public test::SpawnWorld {
protected:
    void SetUp() override {
        SpawnWorld::SetUp();
        // Runs after the base SetUp, which prepares the world and its packages. Each test then
        // spawns its actors from this one class.
        cls = recordingClass("Engine.Actor", "Thing");
    }
    UObject* thing() { return spawn(cls, {}); }
    UClass* cls = nullptr;
};

// A snapshot is compared in two ways: by pointer, to see whether it was rebuilt, and by content,
// to see whom it lists.
TEST_F(WorldState, TheSnapshotIsKeptUntilTheListOrADeletionChanges) {
    UObject* a = thing();
    UObject* b = thing();
    const auto first = world->liveActors();
    EXPECT_EQ(world->liveActors(), first);
    EXPECT_EQ(*first, (std::vector<UObject*>{levelInfo, builder, a, b}));

    world->destroyActor(a);
    const auto second = world->liveActors();
    EXPECT_NE(second, first);
    EXPECT_EQ(*second, (std::vector<UObject*>{levelInfo, builder, b}));
    // The old snapshot still lists the destroyed actor. A loop holding it is not disturbed by a
    // destruction, but it can meet actors that have died since the snapshot was taken.
    EXPECT_EQ(*first, (std::vector<UObject*>{levelInfo, builder, a, b}));

    // A deletion outside the world, with the list unchanged, is seen too.
    markObjectDeleted(b);
    EXPECT_EQ(*world->liveActors(), (std::vector<UObject*>{levelInfo, builder}));
}

// Each row changes a few inputs of the stasis test around its limits. The clock stands at 100, so
// a last render time of 95 means 5 seconds ago.
TEST_F(WorldState, StasisTable) {
    // Two zones make index 1 valid, while the row with zone 5 points past the end and covers a
    // zone number without an entry.
    model->zones.resize(2);
    model->zones[1].lastRenderTime = 99.0f;
    struct Row {
        const char* what;
        float lastRender;
        bool stasis;
        bool force;
        uint8_t physics;
        uint8_t zone;
        float distance;
        bool expected;
    };
    // The rows bracket the limits: rendered 5 s ago keeps an actor awake and 6 s ago (94) does
    // not. In a zone seen 1 s ago, 1200 units is still too near for stasis and 1300 is far enough.
    // Physics 0 and 5 allow stasis, while 1 needs bForceStasis.
    const Row rows[] = {
        {"rendered 5 s ago", 95, true, false, 0, 0, 5000, false},
        {"bStasis clear", 0, false, false, 0, 0, 5000, false},
        {"walking", 0, true, false, 1, 0, 5000, false},
        {"walking, forced", 0, true, true, 1, 0, 5000, true},
        {"rotating", 0, true, false, 5, 0, 0, true},
        {"none, zone unseen, 1300 away", 94, true, false, 0, 5, 1300, true},
        {"zone seen 1 s ago, 1200 away", 0, true, false, 0, 1, 1200, false},
        {"zone seen 1 s ago, 1300 away", 0, true, false, 0, 1, 1300, true},
    };
    world->timeSeconds = 100.0f;
    for (const Row& row : rows) {
        // A new actor for every row keeps the fields of one row from leaking into the next.
        UObject* actor = thing();
        set<float>(actor, LastRenderTime, row.lastRender);
        set<uint32_t>(actor, bStasis, row.stasis);
        set<uint32_t>(actor, bForceStasis, row.force);
        set<uint8_t>(actor, Physics, row.physics);
        // The zone number is a single byte, 12 bytes into the Region struct, so it is written by
        // offset and not as a whole Region.
        set<uint8_t>(actor, offsets::Actor::Region + 12, row.zone);
        set<float>(actor, DistanceFromPlayer, row.distance);
        EXPECT_EQ(world->isInStasis(*actor), row.expected) << row.what;
    }
}

TEST_F(WorldState, APlayerWithoutPlayerCalcViewSeesFromItsOwnPlace) {
    UObject* pawn = makeScriptObject("Engine.Pawn", "Viewer");
    set(pawn, Location, Vector{1, 2, 3});
    set(pawn, Rotation, Rotator{4, 5, 6});
    set<float>(pawn, offsets::Pawn::FovAngle, 75.0f);
    world->setPlayer(pawn);
    Vector location;
    Rotator rotation;
    float fov = 0;
    EXPECT_TRUE(world->playerCalcView(location, rotation, fov));
    EXPECT_EQ(location, (Vector{1, 2, 3}));
    EXPECT_EQ(turns(rotation), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(fov, 75.0f);
    // The world still holds the pawn as its player, but a pending kill alone is enough to make the
    // call answer false.
    pawn->pendingKill = 1;
    EXPECT_FALSE(world->playerCalcView(location, rotation, fov));
}

// Gives the pawn class a scripted PlayerCalcView that writes both out parameters and also changes
// FovAngle. This separates what the caller gets from the event from what is read off the pawn.
TEST_F(WorldState, PlayerCalcViewGivesLocationAndRotationButNotTheFieldOfView) {
    test::ClassBuilder builder("Viewer", test::scriptClass("Engine.Pawn"), test::package("Test"));
    test::FunctionBuilder event = builder.function("PlayerCalcView");
    event.param(PropertyKind::Object, "ViewActor");
    event.structProperty("CameraLocation", test::scriptStruct("Vector"))
        .flags(PropertyFlags::Parameter | PropertyFlags::OutParameter);
    // lastProperty gives the parameter just added, so it has to be fetched before the next one is
    // declared. The bytecode below refers to both parameters by these pointers.
    const UProperty* cameraLocation = event.lastProperty();
    event.structProperty("CameraRotation", test::scriptStruct("Rotator"))
        .flags(PropertyFlags::Parameter | PropertyFlags::OutParameter);
    const UProperty* cameraRotation = event.lastProperty();
    // FovAngle is looked up on the parent, since the viewer class is not built until after its
    // bytecode is complete.
    const UProperty* fovAngle = test::scriptClass("Engine.Pawn")->findProperty(Name("FovAngle"));
    test::Bytecode code;
    code.let().local(cameraLocation).vectorConst(7, 8, 9);
    code.let().local(cameraRotation).rotatorConst(10, 11, 12);
    code.let().instance(fovAngle).floatConst(30);
    code.op(token::Return).nothing();
    event.code(code.bytes()).build();
    UClass* viewer = builder.build();

    UObject* pawn = newObject(viewer, test::package("Test"), Name("Viewer0"), 0);
    set<float>(pawn, offsets::Pawn::FovAngle, 75.0f);
    world->setPlayer(pawn);
    Vector location;
    Rotator rotation;
    float fov = 0;
    EXPECT_TRUE(world->playerCalcView(location, rotation, fov));
    EXPECT_EQ(location, (Vector{7, 8, 9}));
    EXPECT_EQ(turns(rotation), (std::vector<int32_t>{10, 11, 12}));
    // The event has already set the pawn's FovAngle to 30, as the next check shows, but the caller
    // still receives the 75 from before the event.
    EXPECT_EQ(fov, 75.0f);
    EXPECT_EQ(get<float>(pawn, offsets::Pawn::FovAngle), 30.0f);
}

TEST_F(WorldState, TheCleanUpClearsReferencesFromActorsAndFromObjectsMadeSinceTheLoad) {
    UObject* before = makeScriptObject("Engine.Actor", "OldHolder");
    // The watermark is the object count at this point, so its place matters: OldHolder falls below
    // it, and everything made afterwards lies above it.
    world->objectWatermark = allObjects().size();
    UObject* victim = thing();
    UObject* holder = thing();
    UObject* after = makeScriptObject("Engine.Actor", "NewHolder");
    for (UObject* referrer : {holder, before, after})
        set<UObject*>(referrer, Target, victim);
    // A reference to a live actor, there to show that the clean-up clears only those to destroyed
    // ones.
    set<UObject*>(holder, Owner, levelInfo);
    world->destroyActor(victim);
    world->cleanupDestroyed();
    EXPECT_EQ(get<UObject*>(holder, Target), nullptr);
    EXPECT_EQ(get<UObject*>(holder, Owner), levelInfo);
    EXPECT_EQ(get<UObject*>(after, Target), nullptr);
    // OldHolder is neither in the world's actor list nor above the watermark, so the clean-up does
    // not visit it and its reference stays.
    EXPECT_EQ(get<UObject*>(before, Target), victim);
}

TEST_F(WorldState, TheCleanUpKeepsEntriesZeroAndOneAndClosesUpTheRest) {
    UObject* a = thing();
    UObject* b = thing();
    UObject* c = thing();
    world->actors[0] = nullptr;
    world->actors[1] = nullptr;
    // The list is now null, null, a, null, b, c: two empty leading entries and a hole between a
    // and b.
    world->actors.insert(world->actors.begin() + 3, nullptr);
    world->destroyActor(b);
    // Read after destroyActor, so the rise checked below comes from the clean-up alone.
    const uint64_t version = world->actorListVersion;
    world->cleanupDestroyed();
    EXPECT_EQ(world->actors, (std::vector<UObject*>{nullptr, nullptr, a, c}));
    // The level keeps its own actor list, which must match the world's after entries have moved.
    EXPECT_EQ(level->actors, world->actors);
    EXPECT_GT(world->actorListVersion, version);
}

TEST_F(WorldState, TheEventManagerHearsOfEachDestroyedActorInOrder) {
    // The hook's lambda captures nothing and can reach the list only because it is static. A
    // static also outlives the test, hence the clear.
    static std::vector<std::pair<UObject*, UObject*>> told;
    told.clear();
    // A copy of the hooks, put back before the final check so that later tests don't run this
    // lambda.
    const WorldHooks installed = worldHooks();
    worldHooks().actorDestroyed = [](UObject* manager, UObject* actor) { told.emplace_back(manager, actor); };
    UObject* a = thing();
    UObject* b = thing();
    world->destroyActor(b);
    world->destroyActor(a);
    world->cleanupDestroyed();
    // With no EventManager set nobody is told, yet the destroyed list is emptied. A manager set
    // later therefore doesn't hear of a and b.
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(world->destroyed.empty());

    UObject* manager = makeScriptObject("Engine.Actor", "Manager");
    set<UObject*>(levelInfo, offsets::LevelInfo::EventManager, manager);
    UObject* c = thing();
    UObject* d = thing();
    world->destroyActor(d);
    world->destroyActor(c);
    world->cleanupDestroyed();
    worldHooks() = installed;
    // The order is that of destruction, d before c, and not that of spawning.
    EXPECT_EQ(told, (std::vector<std::pair<UObject*, UObject*>>{{manager, d}, {manager, c}}));
}

} // namespace
} // namespace hv
