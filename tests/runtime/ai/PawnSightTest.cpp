// The sight test's cylinder corners and near-distance rule, and the "SeePlayer" event of the sight timer,
// in a box room [−1000, 1000] × [−30, 1000] × [0, 512]: a point outside the room sees nothing inside it,
// so the corners a test picks show in which of them lie past a wall.
#include "runtime/world/SpawnWorld.h"

#include "ai/PawnSenses.h"
#include "core/Frame.h"
#include "geometry/Csg.h"
#include "support/ClassBuilder.h"
#include "support/LevelRebuilds.h"
#include "support/ScriptClasses.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelRebuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;

constexpr uint16_t noteSeenNative = 659; // SeePlayer(Pawn Seen): notes "<self> <seen>"
std::vector<std::string> seenNotes;

void noteSeen(UObject* self, Frame& frame, void*) {
    UObject* seen = nullptr;
    stepFrame(frame, frame.object, &seen, ResultType::reference());
    frame.endParameters();
    seenNotes.push_back(self->name.str() + " " + (seen != nullptr ? seen->name.str() : "None"));
}

class PawnSight : public test::SpawnWorld {
protected:
    void SetUp() override {
        SpawnWorld::SetUp();
        resetPawnSightRandom();
        seenNotes.clear();
        addBox({-1000, -30, 0}, {1000, 1000, 512}, CsgSubtract);
        hv::test::rebuildLevel(level);
    }
    void TearDown() override {
        seenNotes.clear();
        SpawnWorld::TearDown();
    }
    // A pawn at `at` facing +x, eyes at its location, seeing 1000 units ahead.
    UObject* pawnAt(Vector at, UClass* cls = nullptr) {
        UObject* pawn = spawn(cls != nullptr ? cls : test::scriptClass("Engine.Pawn"), at);
        set<uint32_t>(pawn, Actor::bIsPawn, 1);
        set<uint8_t>(pawn, Pawn::Visibility, 128);
        set<float>(pawn, Pawn::SightRadius, 1000.0f);
        set<float>(pawn, Pawn::BaseEyeHeight, 0.0f);
        set<float>(pawn, Pawn::PeripheralVision, 0.0f);
        set<float>(pawn, Actor::CollisionRadius, 20.0f);
        set<float>(pawn, Actor::CollisionHeight, 40.0f);
        return pawn;
    }
    // A pawn target whose 0.8-height point lies above the ceiling: only its corners can be seen.
    UObject* tallTargetAt(Vector at) {
        UObject* target = pawnAt(at);
        set<float>(target, Actor::CollisionHeight, 600.0f);
        return target;
    }
    UClass* watcherClass() {
        registerNative(noteSeenNative, noteSeen);
        test::ClassBuilder builder("Watcher", test::scriptClass("Engine.Pawn"), test::package("Test"));
        builder.function("SeePlayer")
            .param(PropertyKind::Object, "Seen")
            .functionFlags(FunctionFlags::Native)
            .nativeIndex(noteSeenNative)
            .build();
        return builder.build();
    }
};

TEST_F(PawnSight, TheCornersTestedFollowTheModeAndTheFlag) {
    // Corners 0 (x−R, y+R), 1 (x+R, y+R), 2 (x−R, y−R), 3 (x+R, y−R); the farthest and the nearest from the
    // world origin are never tested. The viewer stands 300 units behind the target along −x.
    struct Row {
        const char* where;
        Vector target;
        bool sightOff; // alternating, bLOSflag off: the first candidate
        bool sightOn;  // alternating, bLOSflag on: the second candidate
        bool lineOfSight; // not alternating: every candidate
        float radius;
    };
    const Row rows[] = {
        // Farthest 1, nearest 2; 0 inside, 3 past the wall x = 1000.
        {"east wall", {990, 500, 100}, true, false, true, 20},
        // Farthest 1, nearest 2; 0 past the wall y = 1000, 3 inside.
        {"north wall", {500, 990, 100}, false, true, true, 20},
        // Only the nearest corner 2 lies inside.
        {"north-east corner", {990, 990, 100}, false, false, false, 20},
        // All four equal: candidates 1, 2, 3; 2 and 3 lie past the wall y = −30, 1 inside.
        {"origin", {0, 0, 100}, true, false, true, 40},
    };
    for (const Row& row : rows) {
        UObject* target = tallTargetAt(row.target);
        set<float>(target, Actor::CollisionRadius, row.radius);
        UObject* viewer = pawnAt(row.target - Vector{300, 0, 0});
        set<uint32_t>(viewer, Pawn::bLOSflag, 1); // flipped off by the call
        EXPECT_EQ(pawnCanSee(viewer, target, true, false), row.sightOff) << row.where;
        EXPECT_EQ(get<uint32_t>(viewer, Pawn::bLOSflag), 0u);
        EXPECT_EQ(pawnCanSee(viewer, target, true, false), row.sightOn) << row.where;
        EXPECT_EQ(get<uint32_t>(viewer, Pawn::bLOSflag), 1u);
        EXPECT_EQ(pawnCanSee(viewer, target, false, false), row.lineOfSight) << row.where;
        EXPECT_EQ(get<uint32_t>(viewer, Pawn::bLOSflag), 1u);
    }
}

TEST_F(PawnSight, WithTheFlagOffTheHighPointComesFirst) {
    // A short target: its 0.8-height point is in the room, so the flag decides whether it is looked at
    // before the corners (here the tested corner lies past the wall).
    UObject* target = pawnAt({990, 500, 100});
    UObject* viewer = pawnAt({690, 500, 100});
    set<uint32_t>(viewer, Pawn::bLOSflag, 1);
    EXPECT_TRUE(pawnCanSee(viewer, target, true, false));
    EXPECT_FALSE(pawnCanSee(viewer, target, true, false));
}

TEST_F(PawnSight, ACornerNeedsTheTargetWithinFiveHundred) {
    struct Row {
        float distance;
        bool ignore;
        bool seen;
    };
    for (const Row row : {Row{400, false, true}, Row{600, false, false}, Row{600, true, true}}) {
        UObject* target = tallTargetAt({700, 500, 100});
        UObject* viewer = pawnAt({700 - row.distance, 500, 100});
        EXPECT_EQ(pawnCanSee(viewer, target, false, row.ignore), row.seen) << row.distance;
    }
    // Without the height line blocked the far target is seen.
    UObject* target = pawnAt({700, 500, 100});
    EXPECT_TRUE(pawnCanSee(pawnAt({100, 500, 100}), target, false, false));
}

TEST_F(PawnSight, OnlyAVisiblePlayerIsSeen) {
    UClass* watcher = watcherClass();
    UObject* player = pawnAt({500, 500, 100});
    set<uint32_t>(player, Pawn::bIsPlayer, 1);
    UObject* ready = pawnAt({200, 500, 100}, watcher);  // counter below 0, facing the player
    UObject* waiting = pawnAt({200, 600, 100}, watcher); // counter not below 0
    UObject* away = pawnAt({800, 500, 100}, watcher);    // facing away: stimulus 0.03 puts it out of sight
    set<float>(ready, Pawn::SightCounter, -0.05f);
    set<float>(waiting, Pawn::SightCounter, 0.1f);
    set<float>(away, Pawn::SightCounter, -0.05f);
    set<UObject*>(levelInfo, LevelInfo::PawnList, ready);
    set<UObject*>(ready, Pawn::nextPawn, waiting);
    set<UObject*>(waiting, Pawn::nextPawn, away);
    set<UObject*>(away, Pawn::nextPawn, player);

    updatePawnSight(player, 0.01f);
    EXPECT_EQ(seenNotes, (std::vector<std::string>{ready->name.str() + " " + player->name.str()}));

    seenNotes.clear();
    set<uint32_t>(player, Actor::bHidden, 1);
    updatePawnSight(player, 0.01f);
    set<uint32_t>(player, Actor::bHidden, 0);
    set<uint32_t>(player, Pawn::bIsPlayer, 0);
    updatePawnSight(player, 0.01f);
    EXPECT_TRUE(seenNotes.empty());
}

} // namespace
} // namespace hv
