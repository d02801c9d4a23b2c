// The begin-play walks of a map load: each stage a full walk in order, actors appended on the way visited
// too, deleted ones passed by, zones found without events, and the render time set long ago.
#include "SpawnWorld.h"

#include "runtime/vm/ScriptTest.h"
#include "world/ActorRegion.h"
#include "world/BeginPlay.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"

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
    world->actors.push_back(nullptr);
    UObject* gone = loaded(thing, "Gone", {20, 10, 10});
    gone->pendingKill = 1;
    UObject* p = loaded(critter, "P", {30, 10, 10});
    setScriptValueAt<uint32_t>(*p, Actor::bIsPawn, 1);
    setRegionAt(*p, Actor::Region, {a, 7, 3});
    UObject* late = nullptr;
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
        if (std::string(event) != "PreBeginPlay")
            expected.push_back(std::string("Late.") + event);
    }
    EXPECT_EQ(test::spawnLog, expected);
    for (UObject* actor : {a, p, late}) {
        EXPECT_FLOAT_EQ(scriptValueAt<float>(*actor, Actor::LastRenderTime), -10) << actor->name.str();
        EXPECT_EQ(regionAt(*actor, Actor::Region).zone, levelInfo) << actor->name.str();
    }
    EXPECT_EQ(regionAt(*p, Pawn::FootRegion).zone, levelInfo);
    EXPECT_EQ(regionAt(*p, Pawn::HeadRegion).zone, levelInfo);
    EXPECT_FLOAT_EQ(scriptValueAt<float>(*gone, Actor::LastRenderTime), 0);
}

} // namespace
} // namespace hv
