// Two worlds in one process, the newest the current one: each tick moves only its own actors, in its own
// collision hash, and the code the tick runs works on that world.
#include "TickWorld.h"

#include "package/resources/ULevel.h"
#include "vm/offsets/Offsets.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace hv {
namespace {

using namespace offsets;

class TwoWorlds : public test::TickWorld {
protected:
    void SetUp() override {
        TickWorld::SetUp();
        // Taken before makeLevel, which sets the fixture's level and levelInfo anew. The first
        // world keeps the earlier level and the second gets the new one, so the two share no
        // actors.
        first = world.get();
        makeLevel();
        // Constructing a world makes it the current one, so from here on currentWorld is the
        // second.
        second = std::make_unique<World>();
        second->level = level;
        second->levelInfo = levelInfo;
        second->actors = level->actors;
        second->firstTickedIndex = 2;
        second->localTime = &fixedLocalTime;
    }
    void TearDown() override {
        // The second world points at a level and a LevelInfo made by the fixture, so it goes
        // before the base class tears those down. If a test has already released it, this does
        // nothing.
        second.reset();
        TickWorld::TearDown();
    }

    // A colliding, movable actor of the world in zone 1 at (0, y, 0), flying along x at 100 units a second.
    UObject* mover(World& in, float y) {
        UObject* a = in.spawnActor(tickingClass("Engine.Actor", "TwoWorldsActor"), nullptr, Name(), {0, y, 0},
                                   Rotator{}, nullptr, true, nullptr);
        actor::setFlag(*a, Actor::bCollideActors, true);
        actor::setFlag(*a, Actor::bMovable, true);
        set<uint8_t>(a, Actor::Physics, 6);
        set(a, Actor::Velocity, Vector{100, 0, 0});
        set<uint8_t>(a, Actor::Region + 12, 1);
        // The flags, physics and zone were written straight into the actor after the spawn, so the
        // hash is told about it again, now as a colliding actor.
        in.collisionHash.update(a);
        return a;
    }
    static float xOf(UObject* a) { return get<Vector>(a, Actor::Location).x; }
    // Whether the world's collision hash holds the actor where it stands.
    static bool hashes(World& in, UObject* a) {
        const Vector at = get<Vector>(a, Actor::Location);
        // A box of 2 units a side around the actor's present location. It may return neighbours as
        // well, hence the search for this very actor.
        for (UObject* found : in.collisionHash.boxQuery(at - Vector{1, 1, 1}, at + Vector{1, 1, 1}))
            if (found == a)
                return true;
        return false;
    }

    World* first = nullptr;
    std::unique_ptr<World> second;
};

TEST_F(TwoWorlds, EachTickMovesOnlyItsOwnActorsInItsOwnWorld) {
    UObject* ours = mover(*first, 0);
    UObject* theirs = mover(*second, 50);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(currentWorld, second.get());
    EXPECT_EQ(worldOf(ours), first) << "an actor finds its world through its level";
    EXPECT_EQ(worldOf(theirs), second.get());
    std::map<UObject*, std::vector<World*>> ranFor;
    // Notes which world counts as running at the moment each actor's Tick event is handled.
    react("Tick", [&](UObject* self, UObject*) {
        ranFor[self].push_back(runningWorld());
        return false;
    });

    // The first world is ticked while the second is current, so any code that used currentWorld
    // would move or hash the actor in the wrong one. At 100 units a second, 0.1 s gives 10 units.
    first->tick(0.1f);
    EXPECT_NEAR(xOf(ours), 10, 1e-3);
    EXPECT_EQ(xOf(theirs), 0);
    EXPECT_TRUE(hashes(*first, ours));
    EXPECT_FALSE(hashes(*second, ours)) << "the move ran in the actor's world, not the current one";

    second->tick(0.1f);
    EXPECT_NEAR(xOf(theirs), 10, 1e-3);
    EXPECT_NEAR(xOf(ours), 10, 1e-3);
    EXPECT_TRUE(hashes(*second, theirs));
    EXPECT_FALSE(hashes(*first, theirs));

    // One entry each: although both worlds were ticked, an actor got its Tick once, and with its
    // own world running.
    EXPECT_EQ(ranFor[ours], (std::vector<World*>{first}));
    EXPECT_EQ(ranFor[theirs], (std::vector<World*>{second.get()}));
    EXPECT_EQ(runningWorld(), currentWorld) << "outside a tick the running world is the current one";
}

TEST_F(TwoWorlds, AWorldGoneLeavesItsActorsToTheRunningWorld) {
    UObject* theirs = mover(*second, 50);
    EXPECT_EQ(worldOf(theirs), second.get());
    second.reset();
    // The first world still exists, but it is not made current in place of the one destroyed.
    EXPECT_EQ(currentWorld, nullptr);
    EXPECT_EQ(worldOf(theirs), nullptr) << "no world plays its level any more, and none runs";
}

} // namespace
} // namespace hv
