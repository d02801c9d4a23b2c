// Destroying actors: the events in order, what is detached, what waits for the clean-up, and event
// handlers that spawn and destroy while the destroy walks the actor list.
#include "SpawnWorld.h"

#include "core/StateFrame.h"
#include "core/UClass.h"
#include "package/resources/ULevel.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/WorldHooks.h"
#include "world/actors/ActorRelations.h"
#include "world/actors/ActorState.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets::Actor;
using Log = std::vector<std::string>;
using test::makeScriptObject;
using test::spawnLog;

// Destroys actors through world->destroyActor and compares the events they note, in order, with
// what is expected. The actors come from one recording class and are linked by owner, by base or
// by touching slots written straight into the fields. Where the events matter, the shared spawnLog
// is cleared just before the destroy, so that only its own events are compared. Handlers given to
// react are set for an event name, not for one actor, and may call back into the world. A
// destroyed actor leaves world->actors at once but waits in world->destroyed for a clean-up call.
class ActorDestroy : public test::SpawnWorld {
protected:
    void SetUp() override {
        SpawnWorld::SetUp();
        cls = recordingClass("Engine.Actor", "Thing");
    }
    UObject* thing(UObject* owner = nullptr) { return spawn(cls, {}, owner); }
    static void touch(UObject* a, int slot, UObject* b) { set<UObject*>(a, actor::touchingSlot(slot), b); }
    static UObject* touching(UObject* a, int slot) { return get<UObject*>(a, actor::touchingSlot(slot)); }

    UClass* cls = nullptr;
};

// The second child and the owner touch each other, yet neither hears UnTouch: the child's slot
// still points at the owner after the destroy, and only the clean-up empties it. The owner's
// Destroyed comes first, then a LostChild for each child in spawn order, and last the LostChild
// that the owner's own owner hears.
TEST_F(ActorDestroy, AnOwnerLosesBothChildrenAndAChildThatTouchesItKeepsTheSlotUntilTheCleanUp) {
    UObject* grand = thing();
    UObject* owner = thing(grand);
    UObject* first = thing(owner);
    UObject* second = thing(owner);
    touch(second, 2, owner);
    touch(owner, 0, second);
    spawnLog.clear();

    EXPECT_TRUE(world->destroyActor(owner));
    // The name can still be read here because the owner is only marked and queued until the
    // clean-up below.
    const std::string o = nameOf(owner);
    EXPECT_EQ(spawnLog, (Log{o + ".Destroyed", o + ".LostChild " + nameOf(first),
                             o + ".LostChild " + nameOf(second), nameOf(grand) + ".LostChild " + o}));
    EXPECT_EQ(get<UObject*>(first, Owner), nullptr);
    EXPECT_EQ(get<UObject*>(second, Owner), nullptr);
    EXPECT_EQ(touching(second, 2), owner);
    EXPECT_NE(get<uint32_t>(owner, bDeleteMe), 0u);
    EXPECT_NE(owner->pendingKill, 0);
    EXPECT_EQ(std::count(world->actors.begin(), world->actors.end(), owner), 0);
    EXPECT_EQ(world->destroyed, std::vector<UObject*>{owner});
    EXPECT_TRUE(world->hasDestroyed);

    world->cleanupIfDestroyed();
    EXPECT_EQ(touching(second, 2), nullptr);
    EXPECT_FALSE(world->hasDestroyed);
    EXPECT_EQ(world->actors, (std::vector<UObject*>{levelInfo, builder, grand, first, second}));
}

// Unlike the touching child above, a toucher that is not owned has its slot emptied during the
// destroy and hears UnTouch, after the actor's Destroyed.
TEST_F(ActorDestroy, AStrangerThatTouchesItIsUntouchedAndTheActorHearsNothing) {
    UObject* actor = thing();
    UObject* stranger = thing();
    touch(stranger, 1, actor);
    touch(actor, 3, stranger);
    spawnLog.clear();
    EXPECT_TRUE(world->destroyActor(actor));
    EXPECT_EQ(spawnLog, (Log{nameOf(actor) + ".Destroyed", nameOf(stranger) + ".UnTouch " + nameOf(actor)}));
    EXPECT_EQ(touching(stranger, 1), nullptr);
    EXPECT_EQ(touching(actor, 3), nullptr);
}

// The rider stands on the actor and the actor on the floor. Both links are cut before Destroyed,
// the actor's own base first, and each time the base hears Detach before the one that stood on it
// hears BaseChange.
TEST_F(ActorDestroy, EndStateComesFirstThenTheBasesAreLeft) {
    UObject* floor = thing();
    UObject* actor = thing();
    UObject* rider = thing();
    setBase(actor, floor, false);
    setBase(rider, actor, false);
    // Gives the actor a state to leave, so that the destroy has an EndState to send.
    actor->ensureStateFrame()->state = cls->findState(Name("Idle"));
    spawnLog.clear();

    EXPECT_TRUE(world->destroyActor(actor));
    const std::string a = nameOf(actor);
    EXPECT_EQ(spawnLog,
              (Log{a + ".EndState", nameOf(floor) + ".Detach " + a, a + ".BaseChange",
                   a + ".Detach " + nameOf(rider), nameOf(rider) + ".BaseChange", a + ".Destroyed"}));
    EXPECT_EQ(get<UObject*>(rider, Base), nullptr);
}

// A destroy asked for again by the events of the destroy under way does nothing more: the actor is
// destroyed once and hears its Destroyed once.
TEST_F(ActorDestroy, AnActorDestroyedAgainFromItsOwnEventsIsDestroyedOnce) {
    struct Case {
        const char* event;
        bool fromOwner; // destroy the owner, whose child's destroy sends it LostChild
    };
    // UnTouch reaches the stranger, which destroys the other party, the actor. Destroyed reaches
    // the actor, which destroys itself. For LostChild the child is destroyed first, and the actor,
    // as its owner, destroys itself on hearing of it.
    for (const Case c : {Case{"UnTouch", false}, Case{"Destroyed", false}, Case{"LostChild", true}}) {
        UObject* actor = thing();
        UObject* child = c.fromOwner ? thing(actor) : nullptr;
        UObject* stranger = thing();
        touch(stranger, 0, actor);
        UObject* target = c.fromOwner ? child : actor;
        // Handlers outlast a case, so the three events are made harmless before the one under test
        // gets its own.
        for (const char* event : {"UnTouch", "Destroyed", "LostChild"})
            react(event, [](UObject*, UObject*) { return false; });
        react(c.event, [&](UObject* self, UObject* other) {
            // The comma drops the result of the destroy, and the handler answers false.
            return world->destroyActor(c.fromOwner || std::string(c.event) == "Destroyed" ? self : other), false;
        });
        spawnLog.clear();
        world->destroyed.clear();
        EXPECT_TRUE(world->destroyActor(target)) << c.event;
        EXPECT_EQ(std::count(spawnLog.begin(), spawnLog.end(), nameOf(actor) + ".Destroyed"), 1) << c.event;
        EXPECT_NE(actor->pendingKill, 0) << c.event;
        EXPECT_EQ(std::count(world->destroyed.begin(), world->destroyed.end(), actor), 1) << c.event;
        EXPECT_EQ(std::count(world->actors.begin(), world->actors.end(), actor), 0) << c.event;
    }
}

TEST_F(ActorDestroy, RefusalsAndRepeats) {
    UObject* actor = thing();
    UObject* fixed = thing();
    set<uint32_t>(fixed, bNoDelete, 1);
    UObject* still = thing();
    set<uint32_t>(still, bStatic, 1);
    world->setPlayer(actor);
    spawnLog.clear();

    EXPECT_FALSE(world->destroyActor(nullptr));
    EXPECT_FALSE(world->destroyActor(fixed));
    EXPECT_FALSE(world->destroyActor(still));
    EXPECT_EQ(fixed->pendingKill, 0);
    EXPECT_EQ(still->pendingKill, 0);

    EXPECT_TRUE(world->destroyActor(actor));
    EXPECT_EQ(world->player(), nullptr);
    const Log once = spawnLog;
    // A repeat still answers true, but sends no event and adds no second entry to
    // world->destroyed. The refusals above answer false and leave the actor unmarked.
    EXPECT_TRUE(world->destroyActor(actor));
    EXPECT_EQ(spawnLog, once);
    EXPECT_EQ(world->destroyed.size(), 1u);
}

TEST_F(ActorDestroy, TheRenderInterfaceGoesAndTheSoundsStop) {
    UObject* actor = thing();
    UObject* render = makeScriptObject("Engine.Actor", "Render0");
    set<UObject*>(actor, RenderInterface, render);
    // Static, so the lambda below can use it without a capture. It outlives the test body and
    // therefore starts with a clear.
    static std::vector<const UObject*> silenced;
    silenced.clear();
    const WorldHooks installed = worldHooks();
    worldHooks().stopActorSounds = [](const UObject* a) { silenced.push_back(a); };
    EXPECT_TRUE(world->destroyActor(actor));
    // The hooks are shared, so they are put back before the checks. An ASSERT added above this
    // line could return early and leave the replacement installed.
    worldHooks() = installed;
    EXPECT_EQ(get<UObject*>(actor, RenderInterface), nullptr);
    EXPECT_NE(render->pendingKill, 0);
    EXPECT_EQ(silenced, std::vector<const UObject*>{actor});
}

TEST_F(ActorDestroy, HandlersThatSpawnAndDestroyDuringTheWalksLeaveAConsistentList) {
    UObject* owner = thing();
    std::vector<UObject*> children;
    for (int i = 0; i < 3; ++i)
        children.push_back(thing(owner));
    // Destroying the last new actor sends Destroyed, which would start churn again without end.
    // The flag lets that inner call return at once.
    bool busy = false;
    // Each handler reallocates the list under the walk and destroys one of the new actors.
    auto churn = [&](UObject*, UObject*) {
        if (busy)
            return false;
        busy = true;
        UObject* last = nullptr;
        for (int i = 0; i < 100; ++i)
            last = thing();
        world->destroyActor(last);
        busy = false;
        return false;
    };
    react("Destroyed", churn);
    react("LostChild", churn);

    EXPECT_TRUE(world->destroyActor(owner));
    for (UObject* child : children)
        EXPECT_EQ(get<UObject*>(child, Owner), nullptr);
    // Churn runs four times, for the owner's Destroyed and its three LostChild events. Each run
    // destroys one actor, and the owner makes five.
    EXPECT_EQ(world->destroyed.size(), 5u);
    world->cleanupDestroyed();
    // The levelInfo and the builder, the three children, and 99 survivors from each of four runs:
    // 2 + 3 + 396 = 401.
    EXPECT_EQ(world->actors.size(), 2u + 3u + 4u * 99u);
    EXPECT_EQ(std::count(world->actors.begin(), world->actors.end(), nullptr), 0);
    EXPECT_EQ(level->actors, world->actors);
}

} // namespace
} // namespace hv
