// The begin-play walks of a map load: each stage a full walk in order, actors appended on the way visited
// too, deleted ones passed by, zones found without events, and the render time set long ago.
#include "SpawnWorld.h"

#include "core/ScriptValues.h"
#include "runtime/vm/ScriptTest.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorRelations.h"
#include "world/actors/ActorState.h"
#include "world/actors/BeginPlay.h"
#include "world/zones/ActorRegion.h"

#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;

class BeginPlay : public test::SpawnWorld {
protected:
    // An actor as a map load leaves it: in the list, no zone known.
    UObject* loaded(UClass* cls, const std::string& name, Vector at) {
        UObject* a = test::instantiate(cls, name);
        setScriptValueAt(*a, Actor::Location, at);
        world->actors.push_back(a);
        return a;
    }
};

TEST_F(BeginPlay, EachStageReachesEveryActorBeforeTheNextStageBegins) {
    UClass* thing = recordingClass("Engine.Actor", "Thing");
    UClass* critter = recordingClass("Engine.Pawn", "Critter");
    UObject* a = loaded(thing, "A", {10, 10, 10});
    // An empty slot in the list has to be stepped over by each stage.
    world->actors.push_back(nullptr);
    UObject* gone = loaded(thing, "Gone", {20, 10, 10});
    gone->pendingKill = 1;
    UObject* p = loaded(critter, "P", {30, 10, 10});
    setScriptValueAt<uint32_t>(*p, Actor::bIsPawn, 1);
    // A deliberately wrong region, with another actor as its zone, shows that the walk looks the
    // zone up anew and does not trust what is stored.
    setRegionAt(*p, Actor::Region, {a, 7, 3});
    UObject* late = nullptr;
    // Appends an actor while the BeginPlay stage is under way, once only. The list may move in
    // memory as it grows, so the walk cannot hold on to iterators or a size taken at the start.
    react("BeginPlay", [&](UObject* self, UObject*) {
        if (self == a && late == nullptr)
            late = loaded(thing, "Late", {40, 10, 10});
        return false;
    });
    beginPlayActors(*world);
    ASSERT_NE(late, nullptr);

    std::vector<std::string> expected;
    for (const char* event : {"PreBeginPlay", "BeginPlay", "PostBeginPlay", "SetInitialState"}) {
        expected.push_back(std::string("A.") + event);
        expected.push_back(std::string("P.") + event);
        // Late joined after the PreBeginPlay stage had ended, so it misses that event. It stands
        // at the end of the list and therefore comes after P in the stages that follow.
        if (std::string(event) != "PreBeginPlay")
            expected.push_back(std::string("Late.") + event);
    }
    EXPECT_EQ(test::spawnLog, expected);
    // Late is included on purpose: missing the first stage must not cost it the render time or the
    // zone.
    for (UObject* actor : {a, p, late}) {
        EXPECT_FLOAT_EQ(scriptValueAt<float>(*actor, Actor::LastRenderTime), -10) << actor->name.str();
        EXPECT_EQ(regionAt(*actor, Actor::Region).zone, levelInfo) << actor->name.str();
    }
    EXPECT_EQ(regionAt(*p, Pawn::FootRegion).zone, levelInfo);
    EXPECT_EQ(regionAt(*p, Pawn::HeadRegion).zone, levelInfo);
    // The deleted actor keeps its initial 0, so it was passed by for the render time as well as
    // for the events.
    EXPECT_FLOAT_EQ(scriptValueAt<float>(*gone, Actor::LastRenderTime), 0);
}

TEST_F(BeginPlay, AttachmentFollowsTheAttachTagElseFindsTheFloorOfResting) {
    UClass* thing = recordingClass("Engine.Actor", "Thing");
    UClass* crate = recordingClass("Engine.Decoration", "Crate");
    auto collide = [](UObject* actor, float radius, float height, bool collideWorld) {
        setScriptValueAt<uint32_t>(*actor, Actor::bCollideActors, 1);
        setScriptValueAt<uint32_t>(*actor, Actor::bCollideWorld, collideWorld ? 1 : 0);
        setScriptValueAt(*actor, Actor::CollisionRadius, radius);
        setScriptValueAt(*actor, Actor::CollisionHeight, height);
    };
    // Three actors share the tag and the first of them is deleted, so the match has to be Tagged,
    // the first live one in list order.
    UObject* deadTagged = loaded(thing, "DeadTagged", {0, 0, 0});
    deadTagged->pendingKill = 1;
    UObject* tagged = loaded(thing, "Tagged", {0, 0, 0});
    UObject* alsoTagged = loaded(thing, "AlsoTagged", {0, 0, 0});
    for (UObject* t : {deadTagged, tagged, alsoTagged})
        setScriptValueAt(*t, Actor::Tag, Name("Post"));
    UObject* rider = loaded(crate, "Rider", {500, 256, 300});
    // Rider hangs over the platform just as Resting does, but its AttachTag decides, and the
    // platform gets no SupportActor for it.
    setScriptValueAt(*rider, Actor::AttachTag, Name("Post"));
    collide(rider, 10, 40, true);
    UObject* lost = loaded(thing, "Lost", {0, 0, 0});
    // No actor has this tag, so Lost must end without a base.
    setScriptValueAt(*lost, Actor::AttachTag, Name("Nowhere"));

    // Heights are measured from the centre: the platform's top is at 236 + 20 = 256 and the bottom
    // of a crate at 300 is at 300 - 40 = 260, so the floor lies 4 units below it.
    UObject* platform = loaded(thing, "Platform", {500, 256, 236});
    collide(platform, 30, 20, false);
    UObject* resting = loaded(crate, "Resting", {500, 256, 300});
    collide(resting, 10, 40, true);
    UObject* falling = loaded(crate, "Falling", {500, 256, 300});
    collide(falling, 10, 40, true);
    // A crate that already has a physics mode set is left out of the floor search, so it is
    // missing from the log although it hangs in the same place.
    setScriptValueAt<uint8_t>(*falling, Actor::Physics, 2);
    // Shares spot and collision with Resting but is no Engine.Decoration, and it is not given a
    // floor either.
    UObject* plain = loaded(thing, "Plain", {500, 256, 300});
    collide(plain, 10, 40, true);
    UObject* onLevel = loaded(crate, "OnLevel", {500, 256, 300});
    collide(onLevel, 10, 40, true);
    // The floor search goes through the collision hash, so this has to follow the last change to
    // positions and collision sizes.
    world->collisionHash.refresh(world->actors);
    // The platform stands in for level geometry for one of them: its support bases it on the LevelInfo.
    react("SupportActor", [&](UObject*, UObject* other) {
        if (other == onLevel)
            setBase(onLevel, levelInfo, false);
        return false;
    });
    test::spawnLog.clear();

    attachPlacedActors(*world);
    // The lines follow the list order of the attached actors: Rider, then Resting, then OnLevel.
    // Each names the receiver of the event first and the attached actor last.
    EXPECT_EQ(test::spawnLog,
              (std::vector<std::string>{"Tagged.Attach Rider", "Platform.SupportActor Resting",
                                        "Platform.SupportActor OnLevel"}));
    EXPECT_EQ(actor::base(*rider), tagged);
    EXPECT_EQ(actor::base(*lost), nullptr);
    // The handler did base it on the LevelInfo, so a null here shows that such a base is taken
    // away again afterwards.
    EXPECT_EQ(actor::base(*onLevel), nullptr);
}

} // namespace
} // namespace hv
