// Moving actors in a box room [0, 1024] × [0, 512] × [0, 512]: the stop 2 units short, carrying, pushing
// and encroaching movers, the events of a move, sliding, spot searches and teleports.
#include "CollisionWorld.h"

#include "geometry/Csg.h"
#include "package/ObjectSystem.h"
#include "support/LevelRebuilds.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ActorRelations.h"
#include "world/actors/ActorState.h"
#include "world/build/LevelRebuild.h"
#include "world/physics/ActorMovement.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets::Actor;
using Log = std::vector<std::string>;

class ActorMovement : public test::CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        addBox({0, 0, 0}, {1024, 512, 512}, CsgSubtract);
        hv::test::rebuildLevel(level);
    }
    UObject* walker(Vector at, float radius = 10, float height = 20) {
        return spawn("Engine.Pawn", at, radius, height, {bIsPawn, bCollideActors, bCollideWorld, bBlockActors});
    }
    UObject* block(Vector at, float radius = 10, float height = 20) {
        return spawn("Engine.Actor", at, radius, height, {bCollideActors, bBlockActors});
    }
    bool move(UObject* a, Vector delta, TraceHit& hit) {
        return world->moveActor(a, delta, actor::rotation(*a), hit, false, false, false, false);
    }
    static std::string nameOf(const UObject* a) { return a->name.str(); }
    static Vector at(UObject* a) { return get<Vector>(a, Location); }
};

TEST_F(ActorMovement, ABlockedMoveStopsTwoUnitsShort) {
    // The padded trace (22 units) meets the widened cylinder (radius 20) when 11.022 of it has gone:
    // fraction 0.5 after the cylinder's 0.001.
    UObject* mover = walker({100, 256, 100});
    UObject* wall = block({100 + 11.022f + 20, 256, 100});
    TraceHit hit;
    EXPECT_TRUE(move(mover, {20, 0, 0}, hit));
    EXPECT_EQ(hit.actor, wall);
    EXPECT_NEAR(hit.time, 0.45f, 1e-4);
    EXPECT_NEAR(at(mover).x, 109, 1e-3);
    EXPECT_EQ(test::eventLog, (Log{nameOf(wall) + ".Bump " + nameOf(mover), nameOf(mover) + ".Bump " + nameOf(wall)}));

    // One unit from it, a move of one unit: no move, false.
    UObject* other = walker({300, 256, 100});
    block({300 + 21, 256, 100});
    EXPECT_FALSE(move(other, {1, 0, 0}, hit));
    EXPECT_EQ(hit.time, 0.0f);
    EXPECT_EQ(at(other).x, 300.0f);

    // Against the level: the same stop, whatever the box trace found.
    UObject* runner = walker({800, 256, 200});
    const std::vector<TraceHit> ahead =
        world->multiLineCheck({800, 256, 200}, {1102, 256, 200}, {10, 10, 20}, nullptr, 0x97, 0);
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_TRUE(move(runner, {300, 0, 0}, hit));
    EXPECT_EQ(hit.actor, levelInfo);
    EXPECT_NEAR(hit.time, (302 * ahead[0].time - 2) / 300, 1e-5);
    EXPECT_NEAR(at(runner).x, 800 + 302 * ahead[0].time - 2, 1e-3);
}

TEST_F(ActorMovement, ATestMoveUpdatesTheZoneQuietlyAndSendsNothing) {
    UObject* mover = walker({100, 256, 100});
    block({100 + 11.022f + 20, 256, 100});
    set<UObject*>(mover, offsets::Actor::Region, nullptr);
    TraceHit hit;
    EXPECT_TRUE(world->moveActor(mover, {20, 0, 0}, actor::rotation(*mover), hit, true, false, false, false));
    EXPECT_NEAR(at(mover).x, 109, 1e-3);
    EXPECT_TRUE(test::eventLog.empty());
    EXPECT_EQ(get<UObject*>(mover, offsets::Actor::Region), levelInfo);
}

TEST_F(ActorMovement, AShotThatCollidesOnlyWithTheWorldPassesPawns) {
    UObject* shot = spawn("Engine.Projectile", {100, 256, 100}, 2, 2, {bCollideWorld, bBlockActors});
    walker({150, 256, 100});
    TraceHit hit;
    EXPECT_TRUE(move(shot, {100, 0, 0}, hit));
    EXPECT_EQ(at(shot).x, 200.0f);
    EXPECT_EQ(hit.actor, nullptr);
    EXPECT_TRUE(test::eventLog.empty());
}

TEST_F(ActorMovement, StaticAndImmovableActorsStay) {
    UObject* a = walker({100, 256, 100});
    set<uint32_t>(a, bStatic, 1);
    TraceHit hit;
    EXPECT_FALSE(move(a, {10, 0, 0}, hit));
    set<uint32_t>(a, bStatic, 0);
    set<uint32_t>(a, bMovable, 0);
    EXPECT_FALSE(move(a, {10, 0, 0}, hit));
    EXPECT_EQ(at(a).x, 100.0f);
}

TEST_F(ActorMovement, ARotationOnlyChangeOfAPlainActorJustTurnsIt) {
    UObject* a = walker({100, 256, 100});
    block({110, 256, 100}); // overlapping: a full move would send UnTouch or Touch
    TraceHit hit;
    EXPECT_TRUE(world->moveActor(a, {}, Rotator{0, 1000, 0}, hit, false, false, false, false));
    EXPECT_EQ(get<Rotator>(a, Rotation).yaw, 1000);
    EXPECT_TRUE(test::eventLog.empty());
    EXPECT_EQ(hit.time, 1.0f);
}

TEST_F(ActorMovement, ATurningMoverCarriesItsPawn) {
    UObject* lift = spawnMover({-20, -20, -5}, {20, 20, 5}, {500, 256, 100}, {bCollideActors, bBlockActors});
    UObject* rider = walker({600, 256, 200});
    set(rider, offsets::Pawn::ViewRotation, Rotator{0, 100, 0});
    setBase(rider, lift, false);
    TraceHit hit;
    EXPECT_TRUE(world->moveActor(lift, {}, Rotator{0, 16384, 0}, hit, false, false, false, false));
    EXPECT_EQ(get<Rotator>(lift, Rotation).yaw, 16384);
    // (100, 0) from the centre turned a quarter: (0, 100).
    EXPECT_NEAR(at(rider).x, 500, 1e-3);
    EXPECT_NEAR(at(rider).y, 356, 1e-3);
    EXPECT_EQ(at(rider).z, 200.0f);
    EXPECT_EQ(get<Rotator>(rider, Rotation).yaw, 16384);
    EXPECT_EQ(get<Rotator>(rider, offsets::Pawn::ViewRotation).yaw, 16384 + 100);
}

TEST_F(ActorMovement, ALoopOfBasesIsCarriedWithoutRunaway) {
    // Two lifts standing on each other, as a saved level may hold them.
    UObject* first = spawnMover({-5, -5, -5}, {5, 5, 5}, {300, 256, 100});
    UObject* second = spawnMover({-5, -5, -5}, {5, 5, 5}, {400, 256, 100});
    set<UObject*>(first, Base, second);
    set<UObject*>(second, Base, first);
    set<uint8_t>(first, StandingCount, 1);
    set<uint8_t>(second, StandingCount, 1);
    TraceHit hit;
    EXPECT_TRUE(world->moveActor(first, {0, 0, 10}, actor::rotation(*first), hit, false, false, false, false));
    // Each carries the other, 63 levels down, then the carrying stops.
    EXPECT_GT(at(first).z, 100);
    EXPECT_GT(at(second).z, 100);
}

TEST_F(ActorMovement, EncroachingOnTrueRefusesTheMove) {
    UObject* door = spawnMover({-20, -50, -50}, {20, 50, 50}, {300, 256, 100}, {bCollideActors, bBlockActors});
    UObject* stuck = walker({345, 256, 100});
    set<uint32_t>(stuck, bMovable, 0);
    react(door, "EncroachingOn", [](UObject*) { return true; });
    TraceHit hit;
    EXPECT_FALSE(world->moveActor(door, {20, 0, 0}, actor::rotation(*door), hit, false, false, false, false));
    EXPECT_EQ(at(door).x, 300.0f);
    EXPECT_EQ(test::eventLog, Log{nameOf(door) + ".EncroachingOn " + nameOf(stuck)});

    // Answering false lets it through; the blocked actor is told.
    test::eventLog.clear();
    react(door, "EncroachingOn", [](UObject*) { return false; });
    EXPECT_TRUE(world->moveActor(door, {20, 0, 0}, actor::rotation(*door), hit, false, false, false, false));
    EXPECT_EQ(at(door).x, 320.0f);
    EXPECT_EQ(test::eventLog, (Log{nameOf(door) + ".EncroachingOn " + nameOf(stuck),
                                   nameOf(stuck) + ".EncroachedBy " + nameOf(door)}));
}

TEST_F(ActorMovement, APushedActorThatClearsIsNotEncroachedOn) {
    UObject* door = spawnMover({-20, -50, -50}, {20, 50, 50}, {300, 256, 100}, {bCollideActors, bBlockActors});
    UObject* guest = walker({345, 256, 100});
    react(door, "EncroachingOn", [](UObject*) { return true; });
    TraceHit hit;
    EXPECT_TRUE(world->moveActor(door, {20, 0, 0}, actor::rotation(*door), hit, false, false, false, false));
    EXPECT_EQ(at(door).x, 320.0f);
    EXPECT_NEAR(at(guest).x, 365, 1e-3);
    for (const std::string& line : test::eventLog)
        EXPECT_EQ(line.find("EncroachingOn"), std::string::npos) << line;
}

TEST_F(ActorMovement, TouchAndUnTouchFollowTheMove) {
    UObject* ghost = spawn("Engine.Actor", {100, 256, 100}, 10, 20, {bCollideActors, bCollideWorld});
    set(ghost, Physics, uint8_t{2});
    UObject* trigger = spawn("Engine.Actor", {200, 256, 100}, 10, 20, {bCollideActors});
    TraceHit hit;
    EXPECT_TRUE(move(ghost, {100, 0, 0}, hit));
    EXPECT_EQ(test::eventLog, (Log{nameOf(ghost) + ".Touch " + nameOf(trigger), nameOf(trigger) + ".Touch " + nameOf(ghost)}));
    test::eventLog.clear();
    EXPECT_TRUE(move(ghost, {100, 0, 0}, hit));
    EXPECT_EQ(test::eventLog,
              (Log{nameOf(ghost) + ".UnTouch " + nameOf(trigger), nameOf(trigger) + ".UnTouch " + nameOf(ghost)}));
}

TEST_F(ActorMovement, AMoverDestroyedByAnEventStopsItsMove) {
    // The runner passes a trigger, is stopped by a block, leaves an old toucher and enters the level's zone.
    float row = 0;
    auto run = [&](const char* fatal) {
        row += 40;
        UObject* runner = walker({100, row, 100});
        UObject* wall = block({160, row, 100});
        UObject* trigger = spawn("Engine.Actor", {130, row, 100}, 5, 20, {bCollideActors});
        UObject* stale = spawn("Engine.Actor", {100, row, 300}, 5, 20, {bCollideActors});
        set<UObject*>(runner, actor::touchingSlot(0), stale);
        set<UObject*>(stale, actor::touchingSlot(0), runner);
        set<UObject*>(runner, offsets::Actor::Region, nullptr);
        if (fatal != nullptr)
            react(runner, fatal, [runner](UObject*) { return markObjectDeleted(runner), false; });
        test::eventLog.clear();
        TraceHit hit;
        world->moveActor(runner, {100, 0, 0}, actor::rotation(*runner), hit, false, false, false, false);
        const std::string r = nameOf(runner);
        const Log all{nameOf(wall) + ".Bump " + r,    r + ".Bump " + nameOf(wall),
                      r + ".Touch " + nameOf(trigger), nameOf(trigger) + ".Touch " + r,
                      r + ".UnTouch " + nameOf(stale), nameOf(stale) + ".UnTouch " + r,
                      r + ".ZoneChange " + nameOf(levelInfo)};
        return std::make_pair(test::eventLog, all);
    };
    const auto [whole, all] = run(nullptr);
    EXPECT_EQ(whole, all);
    struct Case {
        const char* fatal;
        size_t kept; // how much of the whole log is left
    };
    // The other party of a Touch still gets its own Touch: beginTouch does both sides.
    for (const Case c : {Case{"Bump", 2}, Case{"Touch", 4}, Case{"UnTouch", 6}, Case{"ZoneChange", 7}}) {
        const auto [log, expected] = run(c.fatal);
        EXPECT_EQ(log, Log(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(c.kept))) << c.fatal;
    }
}

TEST_F(ActorMovement, MoveSmoothSlidesAlongACrease) {
    // Into the corner x = 1024, y = 512, 45° downward: after the two walls it goes on down their
    // upright crease, further down than across.
    const Vector from{940, 428, 300};
    UObject* a = walker(from);
    EXPECT_TRUE(moveSmooth(a, {80, 80, -80}));
    ASSERT_EQ(test::eventLog.size(), 1u);
    EXPECT_EQ(test::eventLog[0], nameOf(a) + ".HitWall " + nameOf(levelInfo));
    const Vector moved = at(a) - from;
    EXPECT_GT(moved.x, 0);
    EXPECT_LT(moved.z, -(moved.x + 5));
    EXPECT_LT(moved.z, -(moved.y + 5));

    // One wall only: a slide along it, and no HitWall.
    test::eventLog.clear();
    UObject* b = walker({940, 200, 300});
    EXPECT_TRUE(moveSmooth(b, {80, 80, 0}));
    EXPECT_TRUE(test::eventLog.empty());
    EXPECT_GT(at(b).y - 200, at(b).x - 940 + 5);
    EXPECT_EQ(at(b).z, 300.0f);
}

TEST_F(ActorMovement, FindSpotMovesOutOfTheWall) {
    // A radius-20 pawn 5 units inside the wall x = 0: the -x probe meets it at 14.5/20 and moves it out
    // by 20·(1.05 − 0.725).
    Vector spot{15, 256, 256};
    EXPECT_TRUE(world->findSpot({20, 20, 40}, spot, false, false));
    EXPECT_NEAR(spot.x, 21.5f, 1e-3);
    EXPECT_EQ(spot.y, 256.0f);

    // Already free with quick first: unchanged.
    Vector free{100, 256, 256};
    EXPECT_TRUE(world->findSpot({20, 20, 40}, free, false, true));
    EXPECT_EQ(free.x, 100.0f);

    // A pawn takes the spot; only the diagonal toward a mover's corner meets something, entering its
    // x face at 0.7 of the way (less half a unit): pushed (1.05 − 0.411)·(√3 + 2) = 2.38 along x, free
    // there, but beyond √1.5·√3 = 2.12.
    const Vector wanted{500, 256, 256};
    spawn("Engine.Pawn", wanted, 1, 1, {bCollideActors});
    spawnMover({-100, -100, -100}, {0, 0, 0}, wanted - Vector{0.7f, 0.6f, 0.6f}, {bCollideActors});
    Vector crowded = wanted;
    EXPECT_FALSE(world->findSpot({1, 1, 1}, crowded, true, false));
    EXPECT_EQ(crowded, wanted);
}

TEST_F(ActorMovement, FarMoveWithTestKeepsBasesAndSendsNoZoneEvents) {
    UObject* lift = block({100, 256, 100});
    UObject* rider = walker({100, 256, 160});
    setBase(rider, lift, false);
    test::eventLog.clear();
    EXPECT_TRUE(world->farMoveActor(lift, {300, 256, 100}, true, false));
    EXPECT_EQ(at(lift).x, 300.0f);
    EXPECT_EQ(get<Vector>(lift, OldLocation).x, 300.0f);
    EXPECT_EQ(get<UObject*>(rider, Base), lift);
    EXPECT_TRUE(test::eventLog.empty());

    // For real: the rider is let go and the lift is marked teleported.
    EXPECT_TRUE(world->farMoveActor(lift, {500, 256, 100}, false, false));
    EXPECT_EQ(get<UObject*>(rider, Base), nullptr);
    EXPECT_EQ(get<uint32_t>(lift, bJustTeleported), 1u);
}

TEST_F(ActorMovement, FarMoveInTheEditorRefusesEncroachmentWithoutTouch) {
    UObject* a = block({100, 256, 100});
    UObject* blocker = block({300, 256, 100});
    UObject* trigger = spawn("Engine.Actor", {500, 256, 100}, 10, 20, {bCollideActors});
    react(a, "EncroachingOn", [](UObject*) { return true; });
    setEditorMode(true);
    EXPECT_FALSE(world->farMoveActor(a, {305, 256, 100}, false, false));
    EXPECT_EQ(test::eventLog, Log{nameOf(a) + ".EncroachingOn " + nameOf(blocker)});
    test::eventLog.clear();
    EXPECT_TRUE(world->farMoveActor(a, {505, 256, 100}, false, false));
    setEditorMode(false);
    for (const std::string& line : test::eventLog)
        EXPECT_EQ(line.find("Touch"), std::string::npos) << line;
    (void)trigger;
}

} // namespace
} // namespace hv
