// Spawning actors into a running world: the begin-play sequence as the recording classes note it, the
// properties a spawn sets, the fitted spot, the refusals and the encroachment after PostBeginPlay.
#include "SpawnWorld.h"

#include "core/UClass.h"
#include "geometry/Csg.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "support/ClassBuilder.h"
#include "support/LevelRebuilds.h"
#include "support/StderrCapture.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorState.h"
#include "world/build/LevelRebuild.h"

#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets::Actor;
using Log = std::vector<std::string>;
using test::makeScriptObject;

// Splits a Rotator into a plain vector of pitch, yaw and roll, which gtest can compare whole and
// print when a check fails.
std::vector<int32_t> turns(const Rotator& r) {
    return {r.pitch, r.yaw, r.roll};
}
using test::spawnLog;

class ActorSpawn : public test::SpawnWorld {
protected:
    // The class's default collision: a cylinder and the flags given.
    static void collide(UClass* cls, float radius, float height, std::vector<uint64_t> flags) {
        UObject* defaults = cls->defaultObject.get();
        set<float>(defaults, CollisionRadius, radius);
        set<float>(defaults, CollisionHeight, height);
        for (const uint64_t flag : flags)
            set<uint32_t>(defaults, flag, 1);
    }
    // The begin-play events of an actor that survives them, in order.
    static Log beginPlay(const std::string& a) {
        return {a + ".Spawned",       a + ".PreBeginPlay",    a + ".BeginPlay",
                a + ".PostBeginPlay", a + ".SetInitialState", a + ".PostPostBeginPlay"};
    }
};

TEST_F(ActorSpawn, AnOwnedSpawnTellsTheOwnerFirstAndIsInTheListBeforeItsEvents) {
    UClass* cls = recordingClass("Engine.Actor", "Visitor");
    // The owner comes from the same spawn path and so logs its own begin-play events, which is why
    // the log is cleared before the spawn under test.
    UObject* owner = spawn(cls, {0, 0, 0});
    ASSERT_NE(owner, nullptr);
    spawnLog.clear();
    // Made as a bare object and not spawned, so it takes no place in the actor list and does not
    // count towards the 4 expected below.
    UObject* pawn = makeScriptObject("Engine.Pawn", "Instigator0");
    level->outer = test::package("MapPackage");
    // With the parity at 1 the new actor is expected to have bTicked 0. The next test leaves the
    // parity alone, spawns during the tick and expects 1.
    world->tickParity = 1;
    // Read after the owner's spawn, so that the rise checked below can only come from the second
    // one.
    const uint64_t version = world->actorListVersion;
    size_t listedAtSpawned = 0;
    // Runs inside the Spawned event, the first one the actor itself gets. It stores the list size
    // only if the actor is already the last entry, and 0 otherwise, so the 4 expected later
    // (LevelInfo, builder, owner, actor) proves both its place and the moment it was listed.
    react("Spawned", [&](UObject* self, UObject*) {
        listedAtSpawned = world->actors.back() == self ? world->actors.size() : 0;
        return false;
    });

    UObject* actor =
        world->spawnActor(cls, owner, Name(), {10, 20, 30}, Rotator{1, 2, 3}, nullptr, false, pawn);
    ASSERT_NE(actor, nullptr);
    const std::string a = nameOf(actor);
    // The owner hears of its child before the child gets any event, so this line comes ahead of
    // the six of the actor.
    Log expected{nameOf(owner) + ".GainedChild " + a};
    for (const std::string& line : beginPlay(a))
        expected.push_back(line);
    EXPECT_EQ(spawnLog, expected);

    EXPECT_EQ(listedAtSpawned, 4u);
    EXPECT_EQ(world->actors, (std::vector<UObject*>{levelInfo, builder, owner, actor}));
    // The world and the level each keep an actor list, and a spawn has to leave the two equal.
    EXPECT_EQ(level->actors, world->actors);
    EXPECT_GT(world->actorListVersion, version);
    EXPECT_EQ(actor->outer, level->outer);
    // The spawn was given an empty Name as its tag, so the tag falls back to the name of the
    // class.
    EXPECT_EQ(get<Name>(actor, Tag), Name("Visitor"));
    EXPECT_EQ(get<UObject*>(actor, Level), levelInfo);
    EXPECT_EQ(get<UObject*>(actor, XLevel), level);
    EXPECT_EQ(get<uint32_t>(actor, bTicked), 0u);
    EXPECT_EQ(get<Vector>(actor, Location), (Vector{10, 20, 30}));
    EXPECT_EQ(get<Vector>(actor, OldLocation), (Vector{10, 20, 30}));
    EXPECT_EQ(turns(get<Rotator>(actor, Rotation)), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(get<UObject*>(actor, Owner), owner);
    EXPECT_EQ(get<UObject*>(actor, Instigator), pawn);
    // A time before zero makes a new actor count as not drawn recently, even when the level time
    // is still close to 0.
    EXPECT_EQ(get<float>(actor, LastRenderTime), -10.0f);
    // This test adds no geometry, so the actor is expected in the LevelInfo's zone, with leaf -1
    // for no leaf and zone number 0.
    const Region region = regionOf(actor);
    EXPECT_EQ(region.zone, levelInfo);
    EXPECT_EQ(region.leaf, -1);
    EXPECT_EQ(region.number, 0);
    EXPECT_TRUE(world->deferred.empty());
}

TEST_F(ActorSpawn, AGivenTagStaysAndASpawnDuringTheTickIsDeferred) {
    UClass* cls = recordingClass("Engine.Actor", "Visitor");
    // Stands in for a spawn made by a script while the world walks its actors. The new actor must
    // then also appear in the deferred list, which stays empty for the spawn outside the tick
    // above.
    world->inTick = true;
    UObject* actor = spawn(cls, {}, nullptr, true, nullptr, Name("Guest"));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(get<Name>(actor, Tag), Name("Guest"));
    EXPECT_EQ(actor->outer, findOrCreatePackage(Name("Transient")));
    EXPECT_EQ(get<uint32_t>(actor, bTicked), 1u);
    EXPECT_EQ(world->deferred, std::vector<UObject*>{actor});
}

TEST_F(ActorSpawn, APawnsFootAndHeadStartInTheLevel) {
    UClass* cls = recordingClass("Engine.Pawn", "Walker");
    // The flag is set on the defaults so that the pawn already carries it while it is being
    // spawned; setting it on the finished actor would come too late for the foot and head regions.
    set<uint32_t>(cls->defaultObject.get(), bIsPawn, 1);
    UObject* pawn = spawn(cls, {});
    ASSERT_NE(pawn, nullptr);
    for (const uint64_t offset : {offsets::Pawn::FootRegion, offsets::Pawn::HeadRegion}) {
        EXPECT_EQ(get<UObject*>(pawn, offset), levelInfo);
        // A region begins with its 8-byte zone pointer, so the int32 at offset + 8 is the leaf,
        // and -1 means that none is known yet.
        EXPECT_EQ(get<int32_t>(pawn, offset + 8), -1);
    }
}

TEST_F(ActorSpawn, APlayerPawnExtGetsAFlagBaseWhenItHasNone) {
    test::buildScriptClasses({"Extension"});
    // Order matters here: the package's classes are built first, then their offsets are bound, and
    // only then can the class be looked up and entered among the engine classes, all before the
    // first spawn.
    ClassOffsetResolver resolver;
    bindExtensionOffsets(resolver);
    engineClasses().playerPawnExt = test::scriptClass("Extension.PlayerPawnExt");
    UClass* cls = recordingClass("Extension.PlayerPawnExt", "Hero");
    UObject* hero = spawn(cls, {});
    ASSERT_NE(hero, nullptr);
    UObject* flags = get<UObject*>(hero, offsets::PlayerPawnExt::FlagBase);
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags->objectClass, test::scriptClass("Extension.FlagBase"));
    EXPECT_EQ(flags->outer, findOrCreatePackage(Name("Transient")));

    UObject* kept = makeScriptObject("Extension.FlagBase", "Kept");
    // The second half puts a FlagBase into the class defaults. The next hero inherits that
    // pointer, and the spawn must keep it and not make a new object over it.
    set<UObject*>(cls->defaultObject.get(), offsets::PlayerPawnExt::FlagBase, kept);
    UObject* second = spawn(cls, {});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(get<UObject*>(second, offsets::PlayerPawnExt::FlagBase), kept);
}

TEST_F(ActorSpawn, DestroyedByBeginPlayItIsNullAfterTheFirstThreeEvents) {
    UClass* cls = recordingClass("Engine.Actor", "Doomed");
    // The comma operator destroys the actor first and then gives false as the handler's result.
    // The spawn therefore finds its actor deleted on return from BeginPlay and stops there,
    // without PostBeginPlay or the events after it.
    react("BeginPlay", [&](UObject* self, UObject*) { return world->destroyActor(self), false; });
    EXPECT_EQ(spawn(cls, {}), nullptr);
    ASSERT_EQ(world->destroyed.size(), 1u);
    // The spawn returned null, so the destroyed list is the only way left to reach the actor and
    // learn the name its log lines carry.
    const std::string a = nameOf(world->destroyed[0]);
    EXPECT_EQ(spawnLog, (Log{a + ".Spawned", a + ".PreBeginPlay", a + ".BeginPlay", a + ".Destroyed"}));
}

TEST_F(ActorSpawn, RefusedClassesSayWhyAndANullClassIsSilent) {
    UClass* abstract = recordingClass("Engine.Actor", "Vague");
    // This class flag is what gets Vague refused. Loose gets the same message for the other
    // reason, since it derives from the object class and not from Engine.Actor.
    abstract->classFlags |= 0x1;
    UClass* object = test::ClassBuilder("Loose", test::makeObjectClass(), test::package("Test")).build();
    UClass* fixed = recordingClass("Engine.Actor", "Fixed");
    set<uint32_t>(fixed->defaultObject.get(), bNoDelete, 1);
    UClass* still = recordingClass("Engine.Actor", "Still");
    set<uint32_t>(still->defaultObject.get(), bStatic, 1);

    test::StderrCapture err;
    // A null class has no name to report, so it is turned down before any message is written.
    EXPECT_EQ(spawn(nullptr, {}), nullptr);
    EXPECT_EQ(err.text(), "");
    for (UClass* cls : {abstract, object, fixed, still})
        EXPECT_EQ(spawn(cls, {}), nullptr);
    EXPECT_EQ(err.text(), "spawn failed: class Vague is abstract or not an actor\n"
                          "spawn failed: class Loose is abstract or not an actor\n"
                          "spawn failed: class Fixed is static or nodelete\n"
                          "spawn failed: class Still is static or nodelete\n");
    // Just the LevelInfo and the builder remain: a refused spawn adds nothing to the list and
    // sends no events.
    EXPECT_EQ(world->actors.size(), 2u);
    EXPECT_TRUE(spawnLog.empty());
}

TEST_F(ActorSpawn, ATemplateOfTheClassGivesItsValuesAndOneOfAParentClassIsIgnored) {
    UClass* parent = recordingClass("Engine.Actor", "Crate");
    test::ClassBuilder childBuilder("BigCrate", parent, test::package("Test"));
    // The extra property gives BigCrate a field that Crate lacks, so a Crate object could not
    // supply every value of a BigCrate.
    childBuilder.floatProperty("Load");
    UClass* child = childBuilder.build();
    UObject* sameClass = newObject(child, test::package("Test"), Name("Model0"), 0);
    set<float>(sameClass, CollisionRadius, 33);
    UObject* parentClass = newObject(parent, test::package("Test"), Name("Model1"), 0);
    set<float>(parentClass, CollisionRadius, 44);

    UObject* copied = spawn(child, {}, nullptr, true, sameClass);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(get<float>(copied, CollisionRadius), 33.0f);
    // Property values come from the template, but the identity does not: the copy has a name of
    // its own.
    EXPECT_NE(copied->name, sameClass->name);
    EXPECT_EQ(test::valueOf<UObject*>(copied, "Class"), child);

    UObject* plain = spawn(child, {}, nullptr, true, parentClass);
    ASSERT_NE(plain, nullptr);
    // The 0 is the class default. A 44 here would mean that the template of the parent class had
    // been used after all.
    EXPECT_EQ(get<float>(plain, CollisionRadius), 0.0f);
}

// Adds a carved room to the world, x from 0 to 1024 and y and z from 0 to 512, with solid rock
// around it, so that spawns can meet walls.
class SpawnInRoom : public ActorSpawn {
protected:
    void SetUp() override {
        ActorSpawn::SetUp();
        addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
        hv::test::rebuildLevel(level);
        // The rebuild works on the level, while the world has its own list, so the list is copied
        // over last to make the two agree again.
        world->actors = level->actors;
    }
};

TEST_F(SpawnInRoom, ACollidingSpawnIsFittedOrRefusedAndNoCollisionFailKeepsTheSpot) {
    UClass* cls = recordingClass("Engine.Pawn", "Walker");
    collide(cls, 20, 40, {bCollideWorld});

    // 5 units inside the wall x = 0: moved out to 21.5, as the room's spot search finds.
    UObject* fitted = spawn(cls, {15, 256, 256}, nullptr, false);
    ASSERT_NE(fitted, nullptr);
    // The radius of 20 plus a gap of 1.5 from the wall at x = 0 gives 21.5.
    EXPECT_NEAR(get<Vector>(fitted, Location).x, 21.5f, 1e-3);
    // Both take the fitted spot; an OldLocation left at x = 15 would look like a move the actor
    // never made.
    EXPECT_EQ(get<Vector>(fitted, OldLocation), get<Vector>(fitted, Location));

    // Deep in the rock: silently refused, nothing made.
    const size_t listed = world->actors.size();
    spawnLog.clear();
    test::StderrCapture err;
    EXPECT_EQ(spawn(cls, {-500, 256, 256}, nullptr, false), nullptr);
    EXPECT_EQ(err.text(), "");
    EXPECT_TRUE(spawnLog.empty());
    EXPECT_EQ(world->actors.size(), listed);

    // The same spot as the first spawn, now with bNoCollisionFail: the actor stays at x = 15
    // although its cylinder reaches 5 units into the wall.
    UObject* kept = spawn(cls, {15, 256, 256}, nullptr, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(get<Vector>(kept, Location), (Vector{15, 256, 256}));
}

TEST_F(SpawnInRoom, AnEncroachingSpawnIsDestroyedAfterPostBeginPlay) {
    UClass* cls = recordingClass("Engine.Actor", "Block");
    collide(cls, 20, 20, {bCollideActors, bBlockActors});
    UObject* first = spawn(cls, {500, 256, 256});
    ASSERT_NE(first, nullptr);
    // Answering true refuses the overlap, which makes the spawn destroy its new actor. It is set
    // after the first block is in place.
    react("EncroachingOn", [](UObject*, UObject*) { return true; });

    // With bNoCollisionFail no encroachment test runs.
    spawnLog.clear();
    // The centres are 10 apart and the two radii add up to 40, so the blocks clearly overlap, yet
    // the full set of events runs and EncroachingOn is not among them.
    UObject* overlapping = spawn(cls, {510, 256, 256}, nullptr, true);
    ASSERT_NE(overlapping, nullptr);
    EXPECT_EQ(spawnLog, beginPlay(nameOf(overlapping)));

    spawnLog.clear();
    EXPECT_EQ(spawn(cls, {490, 256, 256}, nullptr, false), nullptr);
    ASSERT_EQ(world->destroyed.size(), 1u);
    const std::string a = nameOf(world->destroyed[0]);
    // The test for encroachment falls between PostBeginPlay and SetInitialState. The block at 510
    // is overlapped too, being 20 away, but the refusal over the first block ends the matter and
    // no second EncroachingOn is sent.
    EXPECT_EQ(spawnLog, (Log{a + ".Spawned", a + ".PreBeginPlay", a + ".BeginPlay", a + ".PostBeginPlay",
                             a + ".EncroachingOn " + nameOf(first), a + ".Destroyed"}));
}

} // namespace
} // namespace hv
