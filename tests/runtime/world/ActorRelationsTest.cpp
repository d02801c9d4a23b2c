// Owner, base and touch relations and the physics change, by the events their recording classes note.
#include "CollisionWorld.h"

#include "geometry/Csg.h"
#include "support/LevelRebuilds.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorRelations.h"
#include "world/actors/ActorState.h"
#include "world/build/LevelRebuild.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets::Actor;
using Log = std::vector<std::string>;

// Runs the operations that change an actor's base, owner, touches, floor, physics and collision,
// and checks the events against the shared eventLog together with the fields left behind. Starting
// states are often written straight into the fields, which sends no events and leaves counts
// alone; otherwise the log is cleared before the step under test. A handler given to react belongs
// to one actor and one event, and is used to look at the state in the middle of an operation or to
// change it there.
class ActorRelationOps : public test::CollisionWorld {
protected:
    UObject* plain() { return spawn("Engine.Actor", {}, 10, 10); }
    // Physics is set to 2 so that a pawn is not one of the still actors, which have 0. The flag
    // bIsPlayer alone tells a player from another pawn here.
    UObject* pawn(bool player) {
        UObject* actor = spawn("Engine.Pawn", {}, 10, 10, {bIsPawn});
        set<uint32_t>(actor, offsets::Pawn::bIsPlayer, player ? 1 : 0);
        set<uint8_t>(actor, Physics, 2);
        return actor;
    }
    static std::string nameOf(const UObject* a) { return a->name.str(); }
    static uint8_t standing(UObject* a) { return get<uint8_t>(a, StandingCount); }
    static UObject* slot(UObject* a, int i) { return get<UObject*>(a, actor::touchingSlot(i)); }
    static void setSlot(UObject* a, int i, UObject* other) { set<UObject*>(a, actor::touchingSlot(i), other); }
};

// With false as the last argument the actor itself hears no BaseChange, while its bases hear
// Attach and Detach either way. The old base is left before the new one is joined.
TEST_F(ActorRelationOps, ChangingTheBaseCountsAndTellsBothBases) {
    UObject* a = plain();
    UObject* x = plain();
    UObject* y = plain();
    setBase(a, x, false);
    EXPECT_EQ(test::eventLog, Log{nameOf(x) + ".Attach " + nameOf(a)});
    EXPECT_EQ(standing(x), 1);

    test::eventLog.clear();
    // Starts at −1, which no count can be, so a handler that never ran fails the check below.
    int countAtDetach = -1;
    int countAtAttach = -1;
    react(x, "Detach", [&](UObject*) { return countAtDetach = standing(x), false; });
    react(y, "Attach", [&](UObject*) { return countAtAttach = standing(y), false; });
    setBase(a, y, true);
    EXPECT_EQ(test::eventLog, (Log{nameOf(x) + ".Detach " + nameOf(a), nameOf(y) + ".Attach " + nameOf(a),
                                   nameOf(a) + ".BaseChange"}));
    // The counts are already right when the events are sent: x is down to 0 at its Detach, and y
    // is up to 1 at its Attach.
    EXPECT_EQ(countAtDetach, 0);
    EXPECT_EQ(countAtAttach, 1);
    EXPECT_EQ(get<UObject*>(a, Base), y);

    // The same base, itself, or what stands on it: nothing, not even BaseChange.
    test::eventLog.clear();
    setBase(a, y, true);
    setBase(a, a, true);
    // The actor stands on y, so putting y on it would close a loop. The call changes nothing.
    setBase(y, a, true);
    EXPECT_TRUE(test::eventLog.empty());
    EXPECT_EQ(get<UObject*>(y, Base), nullptr);

    // The LevelInfo is neither counted nor told.
    setBase(a, levelInfo, true);
    EXPECT_EQ(test::eventLog, (Log{nameOf(y) + ".Detach " + nameOf(a), nameOf(a) + ".BaseChange"}));
    EXPECT_EQ(standing(levelInfo), 0);

    // The count is a byte.
    set<uint8_t>(x, StandingCount, 255);
    setBase(a, x, false);
    // 255 + 1 wraps round to 0.
    EXPECT_EQ(standing(x), 0);
}

TEST_F(ActorRelationOps, SetBaseLooksFor63LinksOfLoop) {
    // chain[i] stands on chain[i + 1].
    std::vector<UObject*> chain;
    // 65 actors, joined by 64 links. The links are written directly, so setBase is not yet
    // involved.
    for (int i = 0; i < 65; ++i)
        chain.push_back(addActor("Engine.Actor", {}));
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        set<UObject*>(chain[i], Base, chain[i + 1]);
    // From chain[0] the walk up reaches chain[63] after 63 links, just within the limit, so the
    // loop is seen and the old base stays.
    setBase(chain[63], chain[0], false);
    EXPECT_EQ(get<UObject*>(chain[63], Base), chain[64]);
    // chain[64] lies 64 links up from chain[0]: out of reach, and the loop closes.
    setBase(chain[64], chain[0], false);
    EXPECT_EQ(get<UObject*>(chain[64], Base), chain[0]);
}

TEST_F(ActorRelationOps, SetOwnerTellsTheOldAndTheNewOwner) {
    UObject* a = plain();
    UObject* o = plain();
    const std::string lost = nameOf(o) + ".LostChild " + nameOf(a);
    const std::string gained = nameOf(o) + ".GainedChild " + nameOf(a);
    setOwner(a, o);
    EXPECT_EQ(test::eventLog, Log{gained});
    // Unlike setBase, setOwner does not stop at an unchanged value: the same owner hears that it
    // lost the child and then that it gained it.
    setOwner(a, o);
    EXPECT_EQ(test::eventLog, (Log{gained, lost, gained}));
    setOwner(a, nullptr);
    EXPECT_EQ(test::eventLog, (Log{gained, lost, gained, lost}));
    EXPECT_EQ(get<UObject*>(a, Owner), nullptr);
}

// An actor has four touching slots, and here they are full. Still non-pawns are cleared out first.
// If there are none, a pawn may take the place of a non-pawn and a player that of a non-player,
// while a plain newcomer displaces nobody.
TEST_F(ActorRelationOps, AFifthTouchMakesRoomByRank) {
    struct Case {
        const char* what;
        std::vector<int> touchers; // 0: still non-pawn, 1: moving non-pawn, 2: pawn, 3: player
        int newcomer;
        std::vector<int> removed; // slots emptied, in order
        int taken;                // the newcomer's slot, −1 when refused
    };
    const Case cases[] = {
        {"the still ones go, the newcomer takes the highest", {0, 1, 0, 1}, 1, {0, 2}, 2},
        {"a non-pawn is refused", {1, 1, 2, 1}, 1, {}, -1},
        {"a pawn displaces the first non-pawn", {2, 2, 1, 1}, 2, {2}, 2},
        {"a pawn is refused by four pawns", {2, 3, 2, 3}, 2, {}, -1},
        {"a player displaces the first non-player", {3, 2, 3, 2}, 3, {1}, 1},
        {"a player is refused by four players", {3, 3, 3, 3}, 3, {}, -1},
    };
    // Turns a kind from the table into an actor: 0 and 1 differ only in Physics, 2 and 3 only in
    // bIsPlayer.
    auto make = [&](int kind) {
        if (kind >= 2)
            return pawn(kind == 3);
        UObject* actor = plain();
        set<uint8_t>(actor, Physics, static_cast<uint8_t>(kind == 0 ? 0 : 2));
        return actor;
    };
    for (const Case& c : cases) {
        UObject* a = plain();
        std::vector<UObject*> touchers;
        for (size_t i = 0; i < 4; ++i) {
            touchers.push_back(make(c.touchers[i]));
            setSlot(a, static_cast<int>(i), touchers.back());
            // The touch is entered on both sides, so a removal has a second slot to empty and a
            // second actor to tell.
            setSlot(touchers.back(), 0, a);
        }
        UObject* b = make(c.newcomer);
        test::eventLog.clear();
        // The answer is true even for a refused newcomer, so it does not tell whether b got a
        // slot.
        EXPECT_TRUE(addTouching(a, b)) << c.what;
        Log expected;
        for (const int removed : c.removed) {
            UObject* gone = touchers[static_cast<size_t>(removed)];
            expected.push_back(nameOf(a) + ".UnTouch " + nameOf(gone));
            expected.push_back(nameOf(gone) + ".UnTouch " + nameOf(a));
            EXPECT_EQ(slot(gone, 0), nullptr) << c.what;
        }
        // Only a hears Touch, since addTouching does one side. In the first case slots 0 and 2 are
        // emptied, and b goes into 2, the higher of them.
        if (c.taken >= 0) {
            expected.push_back(nameOf(a) + ".Touch " + nameOf(b));
            EXPECT_EQ(slot(a, c.taken), b) << c.what;
        }
        EXPECT_EQ(test::eventLog, expected) << c.what;
        // Slots that were neither emptied nor taken must keep their actor: in the first case these
        // are 1 and 3.
        for (int i = 0; i < 4; ++i) {
            if (i != c.taken && std::find(c.removed.begin(), c.removed.end(), i) == c.removed.end()) {
                EXPECT_EQ(slot(a, i), touchers[static_cast<size_t>(i)]) << c.what << " slot " << i;
            }
        }
    }
}

TEST_F(ActorRelationOps, BeginTouchDoesTheSecondSideOnlyWhenTheFirstKept) {
    UObject* a = plain();
    UObject* b = plain();
    beginTouch(a, b);
    EXPECT_EQ(test::eventLog, (Log{nameOf(a) + ".Touch " + nameOf(b), nameOf(b) + ".Touch " + nameOf(a)}));
    // With all slots empty the highest is taken, here 3 on both sides.
    EXPECT_EQ(slot(a, 3), b);
    EXPECT_EQ(slot(b, 3), a);

    // Already there: true at once, no event.
    test::eventLog.clear();
    EXPECT_TRUE(addTouching(a, b));
    EXPECT_TRUE(test::eventLog.empty());

    // The Touch handler lets go of the newcomer: false, and the other side is left alone.
    UObject* c = plain();
    // The slot is given up while addTouching is still sending its Touch. It looks again after the
    // event, answers false, and beginTouch then skips the second side.
    react(a, "Touch", [&](UObject* other) {
        endTouch(a, other, true);
        return false;
    });
    EXPECT_FALSE(addTouching(a, c));
    beginTouch(a, c);
    // Slot 3 is where a would have been entered had the second side been done.
    EXPECT_EQ(slot(c, 3), nullptr);

    // Itself, or a deleted actor: nothing.
    test::eventLog.clear();
    beginTouch(b, b);
    c->pendingKill = 1;
    beginTouch(b, c);
    EXPECT_TRUE(test::eventLog.empty());
}

// The two sides use different slots, 1 and 2, so each has to be found by search. The handlers read
// their own slot during the event and must find it empty already.
TEST_F(ActorRelationOps, EndTouchEmptiesEachSlotBeforeItsEvent) {
    UObject* a = plain();
    UObject* b = plain();
    setSlot(a, 1, b);
    setSlot(b, 2, a);
    std::vector<UObject*> seen;
    react(a, "UnTouch", [&](UObject*) { return seen.push_back(slot(a, 1)), false; });
    react(b, "UnTouch", [&](UObject*) { return seen.push_back(slot(b, 2)), false; });
    endTouch(a, b, false);
    EXPECT_EQ(test::eventLog, (Log{nameOf(a) + ".UnTouch " + nameOf(b), nameOf(b) + ".UnTouch " + nameOf(a)}));
    EXPECT_EQ(seen, (std::vector<UObject*>{nullptr, nullptr}));

    // Quiet mutes only the first actor.
    setSlot(a, 1, b);
    setSlot(b, 2, a);
    test::eventLog.clear();
    endTouch(a, b, true);
    EXPECT_EQ(test::eventLog, Log{nameOf(b) + ".UnTouch " + nameOf(a)});
    // Quiet holds back the event only; the slot is emptied all the same.
    EXPECT_EQ(slot(a, 1), nullptr);
}

TEST_F(ActorRelationOps, FindFloorAsksWhatLiesBelow) {
    addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
    hv::test::rebuildLevel(level);
    // A stands 4 units above a platform.
    UObject* a = spawn("Engine.Actor", {500, 256, 300}, 10, 40);
    // The actor's lower end is at 300 − 40 = 260 and the platform's top at 236 + 20 = 256, which
    // gives the gap of 4.
    UObject* platform = spawn("Engine.Actor", {500, 256, 236}, 30, 20, {bCollideActors});
    const std::string supported = nameOf(platform) + ".SupportActor " + nameOf(a);
    findFloor(a);
    EXPECT_EQ(test::eventLog, Log{supported});

    // Onto its own base, or a base that stands on it: nothing.
    test::eventLog.clear();
    set<UObject*>(a, Base, platform);
    findFloor(a);
    set<UObject*>(a, Base, nullptr);
    // Now the platform stands on the actor, so resting on it would close a loop, and it is not
    // asked.
    set<UObject*>(platform, Base, a);
    findFloor(a);
    EXPECT_TRUE(test::eventLog.empty());

    // Nothing below: the base goes.
    UObject* old = plain();
    setBase(a, old, false);
    set(a, Location, Vector{100, 256, 300});
    test::eventLog.clear();
    // At x = 100 the platform, 30 wide around x = 500, is no longer below, and the room's floor is
    // 260 units down, too far to count.
    findFloor(a);
    EXPECT_EQ(test::eventLog, (Log{nameOf(old) + ".Detach " + nameOf(a), nameOf(a) + ".BaseChange"}));

    // contactFloor has no loop test.
    test::eventLog.clear();
    // The platform's Base is still the actor, the same state in which findFloor kept silent above.
    contactFloor(a, platform);
    EXPECT_EQ(test::eventLog, Log{supported});
}

// Whether the motion is zeroed depends on the mode found after the floor has answered, not on the
// mode asked for. The handlers change Physics during SupportActor to make the two differ.
TEST_F(ActorRelationOps, SetPhysicsRereadsTheModeAfterTheFloorEvents) {
    UObject* a = plain();
    UObject* floor = plain();
    UObject* base = plain();
    const Vector moving{5, 6, 7};
    // Writes the mode directly, so that each step starts from known values without passing through
    // setPhysics, and clears the log last.
    auto reset = [&](uint8_t mode) {
        set<uint8_t>(a, Physics, mode);
        set(a, Velocity, moving);
        set(a, Acceleration, moving);
        test::eventLog.clear();
    };

    // Falling drops the base.
    setBase(a, base, false);
    reset(1);
    setPhysics(a, 2, nullptr);
    EXPECT_EQ(test::eventLog, (Log{nameOf(base) + ".Detach " + nameOf(a), nameOf(a) + ".BaseChange"}));
    EXPECT_EQ(get<Vector>(a, Velocity), moving);

    // The floor's answer makes it rotate: the motion is zeroed all the same.
    react(floor, "SupportActor", [&](UObject*) { return set<uint8_t>(a, Physics, 5), false; });
    // Mode 1 is asked for but 5 is in place after the event, and the motion is zeroed for 5.
    reset(2);
    setPhysics(a, 1, floor);
    EXPECT_EQ(test::eventLog, Log{nameOf(floor) + ".SupportActor " + nameOf(a)});
    EXPECT_EQ(get<Vector>(a, Velocity), Vector{});
    EXPECT_EQ(get<Vector>(a, Acceleration), Vector{});

    // Set to none, but the floor makes it walk: the motion stays.
    react(floor, "SupportActor", [&](UObject*) { return set<uint8_t>(a, Physics, 1), false; });
    reset(2);
    setPhysics(a, 0, floor);
    EXPECT_EQ(get<Vector>(a, Velocity), moving);

    // The same mode: nothing.
    reset(4);
    // The floor's handler is still installed and would set mode 1, but an unchanged mode returns
    // before the floor is asked.
    setPhysics(a, 4, floor);
    EXPECT_TRUE(test::eventLog.empty());
    EXPECT_EQ(get<Vector>(a, Velocity), moving);
}

// The first flag decides whether the actor is filed in the collision hash, where slotOf gives −1
// for one that is not. The other two set bBlockActors and bBlockPlayers. None of this sends an
// event.
TEST_F(ActorRelationOps, SetCollisionRefilesTheActor) {
    UObject* a = plain();
    EXPECT_EQ(world->collisionHash.slotOf(a), -1);
    setCollision(a, true, true, false);
    EXPECT_NE(world->collisionHash.slotOf(a), -1);
    EXPECT_EQ(get<uint32_t>(a, bBlockActors), 1u);
    EXPECT_EQ(get<uint32_t>(a, bBlockPlayers), 0u);
    setCollision(a, false, false, false);
    EXPECT_EQ(world->collisionHash.slotOf(a), -1);
    EXPECT_TRUE(test::eventLog.empty());
}

} // namespace
} // namespace hv
