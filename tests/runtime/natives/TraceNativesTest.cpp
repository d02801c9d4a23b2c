// Trace, spawn, line and sight natives of actors in the box room.
#include "ActorNativesWorld.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "geometry/Csg.h"
#include "support/LevelRebuilds.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelRebuild.h"

namespace hv {
namespace {

using namespace offsets::Actor;
using test::Bytecode;

class TraceNatives : public test::ActorNativesWorld {
protected:
    // A pillar [500, 520] × [0, 512] × [0, 512] splits the room.
    void addPillar() {
        // The pillar stands across the line y = z = 256 that the tests look along, so 100 to 400
        // and 600 to 700 stay open while 100 to 700 is blocked.
        addBox({500, 0, 0}, {520, 512, 512}, CsgAdd);
        hv::test::rebuildLevel(level);
    }
    // Calls native 277 with self's own OldLocation and ColLocation as its two output variables, so
    // a test reads the hit point and the surface direction from those fields afterwards. Optional
    // arguments follow the end point in the order given in rest: first the start, then the flag
    // for actors.
    UObject* trace(UObject* self, Vector end, std::initializer_list<Bytecode> rest = {}) {
        Bytecode parameters = var("OldLocation").append(var("ColLocation")).vectorConst(end.x, end.y, end.z);
        for (const Bytecode& b : rest)
            parameters.append(b);
        return callObject(self, 277, parameters.end());
    }
};

TEST_F(TraceNatives, TraceChoosesActorsByFlagAndZeroesAMiss) {
    UObject* self = walker({100, 256, 256}, 10, 10, {bCollideActors});
    UObject* pawn = walker({300, 256, 256}, 20, 20, {bCollideActors, bIsPawn});
    walker({200, 256, 256}, 20, 20, {bCollideActors}); // neither a projectile target nor blocking
    // The mover's box reaches 10 units either side of x = 600, so its near face is at 590.
    UObject* mover = spawnMover({-10, -100, -100}, {10, 100, 100}, {600, 256, 256}, {bCollideActors});
    // With no start given the trace begins at self, at x = 100, and passes the crate at 200 on its
    // way to the pawn.
    EXPECT_EQ(trace(self, {2000, 256, 256}), pawn) << "Self collides, so actors count; the crate does not";
    // The pawn's near side is its centre less its radius, 300 − 20 = 280; the tolerance leaves
    // room for a small pull-back from the surface.
    EXPECT_NEAR(get<Vector>(self, OldLocation).x, 280, 1.5f);
    EXPECT_EQ(get<Vector>(self, ColLocation).x, -1.0f);
    // The empty argument keeps the default start while the next one turns actors off. The pawn is
    // then passed over, but a mover is still hit.
    EXPECT_EQ(trace(self, {2000, 256, 256}, {Bytecode().nothing(), Bytecode().boolConst(false)}), mover);
    EXPECT_NEAR(get<Vector>(self, OldLocation).x, 590, 1.5f);
    // Starting at 700 leaves both pawn and mover behind, so the trace ends at the room itself,
    // which is reported as the level info.
    EXPECT_EQ(trace(self, {2000, 256, 256}, {Bytecode().vectorConst(700, 256, 256)}), levelInfo);
    // From 120 to 150 the line stops short of the crate, whose near side is at 180.
    EXPECT_EQ(trace(self, {150, 256, 256}, {Bytecode().vectorConst(120, 256, 256)}), nullptr);
    EXPECT_EQ(get<Vector>(self, OldLocation).x, 0.0f) << "not the end point";
    EXPECT_EQ(get<Vector>(self, ColLocation).x, 0.0f);
    world.reset();
    set(self, OldLocation, Vector{1, 1, 1});
    // OldLocation was set to 1 just before, so the zero proves that the outputs are cleared even
    // when there is no world to trace in.
    EXPECT_EQ(trace(self, {2000, 256, 256}), nullptr);
    EXPECT_EQ(get<Vector>(self, OldLocation).x, 0.0f);
}

TEST_F(TraceNatives, SpawnTagsWithTheParameterAndPassesTheInstigator) {
    UObject* self = walker({100, 256, 256});
    UObject* instigator = walker({200, 256, 256});
    set(self, Instigator, instigator);
    // Only the class is given, so tag, instigator and location show what the native fills in by
    // itself.
    UObject* untagged = callObject(self, 278, Bytecode().objectConst(walkerClass).end());
    ASSERT_NE(untagged, nullptr);
    EXPECT_TRUE(get<Name>(untagged, Tag).isNone()) << "not the class name";
    EXPECT_EQ(get<UObject*>(untagged, Instigator), instigator);
    // The spawned actor takes the place of its spawner when no location is passed.
    EXPECT_EQ(get<Vector>(untagged, Location).x, 100.0f);
    // The full argument order is class, owner, tag, location.
    UObject* tagged = callObject(self, 278,
                                 Bytecode()
                                     .objectConst(walkerClass)
                                     .objectConst(self)
                                     .nameConst(Name("Fresh"))
                                     .vectorConst(300, 300, 300)
                                     .end());
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(get<Name>(tagged, Tag), Name("Fresh"));
    EXPECT_EQ(get<UObject*>(tagged, Owner), self);
    EXPECT_EQ(get<Vector>(tagged, Location).x, 300.0f);
    // Self is a valid object but not a class, and this must give null instead of an actor.
    EXPECT_EQ(callObject(self, 278, Bytecode().objectConst(self).end()), nullptr) << "no class";
}

TEST_F(TraceNatives, FastTraceSeesOnlyTheLevel) {
    addPillar();
    UObject* self = walker({100, 256, 256});
    EXPECT_EQ(callWord(self, 548, Bytecode().vectorConst(400, 256, 256).end()), 1u);
    EXPECT_EQ(callWord(self, 548, Bytecode().vectorConst(700, 256, 256).end()), 0u);
    // The second vector is the start, so this line runs from 600 to 700, wholly beyond the pillar.
    EXPECT_EQ(callWord(self, 548, Bytecode().vectorConst(700, 256, 256).vectorConst(600, 256, 256).end()),
              1u);
    world.reset();
    // The same line that was blocked above counts as clear once there is no world.
    EXPECT_EQ(callWord(self, 548, Bytecode().vectorConst(700, 256, 256).end()), 1u);
}

TEST_F(TraceNatives, PlayerSeesWhatItViewsThroughEvenBehindAWall) {
    addPillar();
    UObject* player = actorOf(test::scriptClass("Engine.PlayerPawn"), {100, 256, 256}, 10, 10, {bIsPawn});
    set<uint32_t>(player, offsets::Pawn::bIsPlayer, 1);
    UObject* ahead = walker({400, 256, 256});
    UObject* aside = walker({100, 500, 256});
    UObject* walled = walker({800, 256, 256});
    // Native 532 runs on the actor being looked at and takes no arguments; the viewer comes from
    // the world's player.
    const auto sees = [&](UObject* a) { return callWord(a, 532, Bytecode().end()); };
    EXPECT_EQ(sees(ahead), 0u) << "no player yet";
    world->setPlayer(player);
    EXPECT_EQ(sees(ahead), 1u);
    EXPECT_EQ(sees(walled), 0u);
    // This actor lies straight along +y while the view faces +x, a right angle off. No wall stands
    // between them, so only the cone can reject it.
    EXPECT_EQ(sees(aside), 0u) << "outside the cone";
    set(player, offsets::Pawn::ViewRotation, Rotator{0, 32768, 0});
    EXPECT_EQ(sees(ahead), 1u) << "behind the viewer the mirrored cone passes";
    set(player, offsets::Pawn::ViewRotation, Rotator{0, 16384, 0});
    // A yaw of 16384 is a quarter of the 65536 units in a full turn and points the view along +y.
    EXPECT_EQ(sees(aside), 1u);
    set<uint32_t>(player, offsets::Pawn::bBehindView, 1);
    // The view still faces +y, so ahead would fail the cone test if it were applied.
    EXPECT_EQ(sees(ahead), 1u) << "behind view: no cone";
    set(player, offsets::PlayerPawn::ViewTarget, walled);
    // The pillar still blocks the line, but the actor the player views through needs no line of
    // sight.
    EXPECT_EQ(sees(walled), 1u);
}

TEST_F(TraceNatives, PlayerSeesOnlyWithinTheRadiusRule) {
    // D < 100000 × (radius + 3.6): radius 0 reaches to √360000 = 600 units, not including 600.
    UObject* player = actorOf(test::scriptClass("Engine.PlayerPawn"), {100, 256, 256}, 10, 10, {bIsPawn});
    world->setPlayer(player);
    // D is the squared distance: 599² = 358801 is under 360000, while 601² = 361201 for the other
    // actor is over it. Both stand straight ahead, so the cone plays no part.
    UObject* near = walker({699, 256, 256}, 0, 10);
    UObject* far = walker({701, 256, 256}, 0, 10);
    EXPECT_EQ(callWord(near, 532, Bytecode().end()), 1u);
    EXPECT_EQ(callWord(far, 532, Bytecode().end()), 0u);
    set(far, CollisionRadius, 0.1f);
    EXPECT_EQ(callWord(far, 532, Bytecode().end()), 1u) << "601² < 370000";
}

} // namespace
} // namespace hv
