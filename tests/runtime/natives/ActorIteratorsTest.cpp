// The actor iterators, run as the foreach loops of a Walker's script in the box room [0, 1024] ×
// [0, 512] × [0, 512].
#include "ActorNativesWorld.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "geometry/Csg.h"
#include "support/LevelRebuilds.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorState.h"
#include "world/build/LevelRebuild.h"

namespace hv {
namespace {

using namespace offsets::Actor;
using test::Bytecode;

// Walkers are named by their place in the world's actor list, where the LevelInfo holds index 0,
// so the first walker a test makes is W1, the next W2. The expected strings depend on that
// creation order.
class ActorIterators : public test::ActorNativesWorld {
protected:
    // As the class argument this keeps the LevelInfo, which is no Walker, out of the results.
    Bytecode walkers() const { return Bytecode().objectConst(walkerClass); }
    static Bytecode target() { return var("Target"); }
    static Bytecode at(Vector v) { return Bytecode().vectorConst(v.x, v.y, v.z); }
};

// The relations are set so that each filter picks a different group: W2 has the tag and is owned
// by the LevelInfo, W3 and W4 form an owner chain up to W1, and W5 has W1 as its base.
TEST_F(ActorIterators, LiveListWalksFilterByClassTagOwnerAndBase) {
    UObject* self = walker({100, 100, 100});
    UObject* crate = walker({200, 100, 100});
    set(crate, Tag, Name("Crate"));
    UObject* child = walker({300, 100, 100});
    set(child, Owner, self);
    UObject* grandchild = walker({400, 100, 100});
    set(grandchild, Owner, child);
    UObject* rider = walker({500, 100, 100});
    set(rider, Base, self);
    set(crate, Owner, levelInfo);

    runOn(self, loop(304, {walkers(), target(), Bytecode().nameConst(Name("Crate"))}));
    EXPECT_EQ(takeNoted(), "W2");
    runOn(self, loop(304, {walkers(), target()}));
    EXPECT_EQ(takeNoted(), "W1 W2 W3 W4 W5");
    // An object that is no class filters nothing: the LevelInfo comes first.
    runOn(self, loop(304, {Bytecode().objectConst(self), target()}));
    EXPECT_EQ(takeNoted(), levelInfo->name.str() + " W1 W2 W3 W4 W5");
    // W4 is found through two steps, W4 to W3 to W1. The chain of W2 ends at the LevelInfo without
    // meeting W1, and W5 has only a base, so neither is listed.
    runOn(self, loop(305, {walkers(), target()}));
    EXPECT_EQ(takeNoted(), "W1 W3 W4") << "Self, its child and its grandchild";
    runOn(self, loop(306, {walkers(), target()}));
    EXPECT_EQ(takeNoted(), "W5");
    EXPECT_EQ(get<UObject*>(self, Target), nullptr) << "the loop's end leaves None";
}

// W2 and W3 own each other, so following owners upward from either meets neither Self nor a null
// owner. The walk has to notice this by itself, or the loop would never finish.
TEST_F(ActorIterators, AnOwnerCycleEndsTheChildWalk) {
    UObject* self = walker({100, 100, 100});
    UObject* a = walker({200, 100, 100});
    UObject* b = walker({300, 100, 100});
    set(a, Owner, b);
    set(b, Owner, a);
    runOn(self, loop(305, {Bytecode().none(), target()}));
    EXPECT_EQ(takeNoted(), "W1");
}

TEST_F(ActorIterators, TheBodyCanSpawnAndDestroy) {
    UObject* self = walker({100, 100, 100});
    UObject* doomed = walker({200, 100, 100});
    walker({300, 100, 100});
    UObject* late = nullptr;
    // The hook acts on the first note only, while the loop stands at W1: W3 and the new W4 are
    // still ahead, and so is the doomed W2.
    onNote = [&] {
        if (late != nullptr)
            return;
        late = walker({400, 100, 100});
        // The actor stays in the list and is only marked, so the iterator has to skip it when it
        // gets there.
        doomed->pendingKill = 1;
    };
    runOn(self, loop(304, {walkers(), target()}));
    EXPECT_EQ(takeNoted(), "W1 W3 W4") << "W2 destroyed after the first pass; W4 spawned past the cursor";
}

// Slot 1 stays empty between filled ones, which shows that the walk goes past a gap instead of
// stopping there. Slot 2 holds W3, which is marked as destroyed and left out.
TEST_F(ActorIterators, TouchingSlotsNeedNoWorld) {
    UObject* self = walker({100, 100, 100});
    UObject* a = walker({200, 100, 100});
    UObject* b = walker({300, 100, 100});
    UObject* c = walker({400, 100, 100});
    set(self, actor::touchingSlot(0), a);
    set(self, actor::touchingSlot(2), b);
    set(self, actor::touchingSlot(3), c);
    b->pendingKill = 1;
    // Comes after the walkers are made, because making one adds it to the world's list.
    world.reset();
    runOn(self, loop(307, {walkers(), target()}));
    EXPECT_EQ(takeNoted(), "W2 W4");
    runOn(self, loop(304, {walkers(), target()}));
    EXPECT_EQ(takeNoted(), "") << "the live list needs a world";
}

// An actor is inside when its distance is less than the given radius plus its own collision
// radius. W2 passes with 150 < 160, W3 fails with 150 < 150, W4 passes with 80 < 100, and Self is
// at distance 0.
TEST_F(ActorIterators, RadiusTestsAreStrict) {
    UObject* self = walker({100, 100, 100});
    walker({250, 100, 100}, 60); // 150 away, reach 100 + 60
    walker({100, 250, 100}, 50); // 150 away, reach exactly 150: outside
    walker({100, 100, 180}, 0);  // 80 away
    runOn(self, loop(310, {walkers(), target(), Bytecode().floatConst(100)}));
    EXPECT_EQ(takeNoted(), "W1 W2 W4");
    // The nearest to this centre is W4, 220 away with a reach of 100, so nothing is left.
    runOn(self, loop(310, {walkers(), target(), Bytecode().floatConst(100), at({100, 100, 400})}));
    EXPECT_EQ(takeNoted(), "") << "about an explicit centre";
}

TEST_F(ActorIterators, VisibleActorsTestHiddenRadiusAndLine) {
    // A pillar [500, 520] × [0, 512] × [0, 512] splits the room.
    addBox({500, 0, 0}, {520, 512, 512}, CsgAdd);
    // The added box becomes part of the level's geometry only with a rebuild, and the line tests
    // need it there.
    hv::test::rebuildLevel(level);
    UObject* self = walker({100, 100, 100});
    walker({400, 100, 100});
    walker({700, 100, 100}); // behind the pillar
    UObject* hidden = walker({200, 100, 100});
    set<uint32_t>(hidden, bHidden, 1);
    runOn(self, loop(311, {walkers(), target()}));
    EXPECT_EQ(takeNoted(), "W1 W2") << "radius 0: the line alone";
    // W2 is 300 away and drops out, even if its own radius of 10 is added to the 250.
    runOn(self, loop(311, {walkers(), target(), Bytecode().floatConst(250)}));
    EXPECT_EQ(takeNoted(), "W1");
    // The omitted radius again sets no limit. Seen from x = 800 the pillar hides W1 and W2
    // instead, and W3 is in the open.
    runOn(self, loop(311, {walkers(), target(), Bytecode().nothing(), at({800, 100, 100})}));
    EXPECT_EQ(takeNoted(), "W3");
}

// The order of the results is left open here: the names are searched for, and the length shows
// that there are no others. Three two-letter names with two blanks make 8 characters, two names
// with one blank make 5.
TEST_F(ActorIterators, VisibleCollidingActorsTakeRadiusZeroAsAThousand) {
    UObject* self = walker({12, 256, 256}, 10, 10, {bCollideActors});
    walker({1011, 256, 256}, 2, 2, {bCollideActors}); // 999 away
    walker({12, 256, 256}, 2, 2);                     // does not collide
    UObject* hidden = walker({500, 256, 256}, 2, 2, {bCollideActors});
    set<uint32_t>(hidden, bHidden, 1);
    walker({1013, 257, 256}, 2, 2, {bCollideActors}); // just over 1001 away
    runOn(self, loop(312, {walkers(), target()}));
    std::string seen = takeNoted();
    EXPECT_NE(seen.find("W1"), std::string::npos) << seen;
    EXPECT_NE(seen.find("W2"), std::string::npos) << seen;
    EXPECT_NE(seen.find("W4"), std::string::npos) << "hidden ones too unless asked: " << seen;
    EXPECT_EQ(seen.size(), 8u) << seen;
    // The two omitted arguments are the radius and the centre; the last one asks for hidden actors
    // to be left out, which removes W4.
    runOn(self, loop(312, {walkers(), target(), Bytecode().nothing(), Bytecode().nothing(),
                           Bytecode().boolConst(true)}));
    seen = takeNoted();
    EXPECT_EQ(seen.find("W4"), std::string::npos) << seen;
    EXPECT_EQ(seen.size(), 5u) << seen;
    // W2 at 999 falls outside 600, while the hidden W4 is 488 away.
    runOn(self, loop(312, {walkers(), target(), Bytecode().floatConst(600)}));
    EXPECT_EQ(takeNoted().size(), 5u) << "Self and the hidden one";
}

TEST_F(ActorIterators, CycleActorsStartsAtTheIndexAndWraps) {
    UObject* self = walker({100, 100, 100});
    for (int i = 0; i < 6; ++i)
        walker({200.0f + 50 * i, 100, 100});
    ASSERT_EQ(world->actors.size(), 8u);
    const std::string li = levelInfo->name.str();
    // LatentInt is passed as a variable, so the iterator reads its start from it and writes the
    // index back. The returned text shows both the order of the visit and the index left behind.
    const auto cycle = [&](int32_t start) {
        set(self, LatentInt, start);
        runOn(self, loop(1002, {Bytecode().none(), target(), var("LatentInt")}));
        return takeNoted() + " | " + std::to_string(get<int32_t>(self, LatentInt));
    };
    // Starting at 5 the walk visits indices 5 to 7, then 0 to 4, and ends on 5 again. A start
    // outside 0 to 7 begins at index 0 and leaves 8, the size of the list, not a wrapped 0.
    EXPECT_EQ(cycle(5), "W5 W6 W7 " + li + " W1 W2 W3 W4 | 5");
    EXPECT_EQ(cycle(-1), li + " W1 W2 W3 W4 W5 W6 W7 | 8");
    EXPECT_EQ(cycle(8), li + " W1 W2 W3 W4 W5 W6 W7 | 8");
}

TEST_F(ActorIterators, TraceIteratorsYieldEveryHitNearestFirst) {
    UObject* self = walker({100, 256, 256}, 20, 20, {bCollideActors});
    walker({300, 256, 256}, 20, 20, {bCollideActors});
    // After the loop the two vectors still hold the values of the last hit, which is how the
    // checks below read the wall's position and normal.
    const Bytecode outputs[] = {target(), var("OldLocation"), var("ColLocation")};
    // From Self's location: Self's own cylinder is left from inside, so the pawn and the wall.
    runOn(self, loop(309, {walkers(), outputs[0], outputs[1], outputs[2], at({2000, 256, 256})}));
    EXPECT_EQ(takeNoted(), "W2 " + levelInfo->name.str());
    EXPECT_NEAR(get<Vector>(self, OldLocation).x, 1024, 0.5f);
    EXPECT_EQ(get<Vector>(self, ColLocation).x, -1.0f);
    // From an explicit start Self is crossed and yielded; the class does not filter.
    runOn(self, loop(1003, {Bytecode().objectConst(levelInfo->objectClass), outputs[0], outputs[1],
                            outputs[2], at({400, 256, 256}), at({10, 256, 256})}));
    EXPECT_EQ(takeNoted(), "W1 W2");
    // A line that meets only the level.
    runOn(self, loop(309, {Bytecode().none(), outputs[0], outputs[1], outputs[2], at({100, 256, 800}),
                           at({100, 100, 256})}));
    EXPECT_EQ(takeNoted(), levelInfo->name.str());
    EXPECT_NEAR(get<Vector>(self, OldLocation).z, 512, 0.5f);
}

TEST_F(ActorIterators, TraceTextureGivesNoneForAnActorWithoutABrush) {
    UObject* self = walker({100, 256, 256});
    walker({300, 256, 256}, 20, 20, {bCollideActors});
    set(self, Group, Name("Stale"));
    set(self, Event, Name("Stale"));
    // The outputs start with leftover values, so the checks show that the iterator clears them
    // rather than leaving them untouched.
    set<int32_t>(self, LatentInt, 7);
    runOn(self, loop(1000, {Bytecode().none(), target(), var("Group"), var("Event"), var("LatentInt"),
                            var("OldLocation"), var("ColLocation"), at({400, 256, 256})}));
    EXPECT_EQ(takeNoted(), "W2");
    EXPECT_TRUE(get<Name>(self, Group).isNone());
    EXPECT_TRUE(get<Name>(self, Event).isNone());
    EXPECT_EQ(get<int32_t>(self, LatentInt), 0);
}

} // namespace
} // namespace hv
