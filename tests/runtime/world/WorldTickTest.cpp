// The world's frame as the host drives it: the clock, the distances to the player, the owner-first order
// of the actor ticks, the steps of one actor's tick, the paused and players-only ticks.
#include "TickWorld.h"

#include "core/StateFrame.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/WorldHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hv {
namespace {

using namespace offsets;
using test::spawnLog;
using Log = std::vector<std::string>;

class WorldTick : public test::TickWorld {
protected:
    UClass* actorClass() { return tickingClass("Engine.Actor", "TickActor"); }
    UClass* pawnClass() { return tickingClass("Engine.Pawn", "TickPawn"); }
    // A player pawn a viewport controls, with one input axis and one plain float.
    UObject* viewingPlayer() {
        UClass* cls = tickingClass("Engine.PlayerPawn", "TickPlayer");
        UObject* pawn = add(cls);
        // The pawn and player flags are set by hand, and the Player field gets a viewport object.
        // Together they make the tick treat this pawn as a player with input.
        set<uint32_t>(pawn, Actor::bIsPawn, 1);
        set<uint32_t>(pawn, Pawn::bIsPlayer, 1);
        set<UObject*>(pawn, PlayerPawn::Player, test::makeScriptObject("Engine.Player", "TickViewport"));
        return pawn;
    }
    // Writes the string in place in the LevelInfo's property block, since Pauser is a ScriptString
    // and not a plain value to store with set. Any non-empty name used in these tests pauses the
    // world.
    std::string setPauser(const std::string& who) {
        auto* pauser = reinterpret_cast<ScriptString*>(levelInfo->propertyBlock + LevelInfo::Pauser);
        *pauser = who;
        return *pauser;
    }
};

// Runs each row's frames from a zeroed clock and compares three sums: the level clock, the time
// actors received and the time still pooled.
TEST_F(WorldTick, TheClockPoolsShortFramesAndScalesOnlyByAPositiveDilation) {
    struct Row {
        float dilation;
        std::vector<float> frames;
        float levelTime; // the level clock's advance
        float actorTime; // what the actor's ticks added up to
        float pending;
    };
    // Two frames of 0.002 stay pooled as 0.004, and a third brings the pool to 0.006, which runs
    // as one tick and empties it. Dilations of 0 and -1 act as 1, while 2 doubles 0.1 to 0.2. A
    // frame of 1.0 moves the level clock in full but gives actors only 0.4.
    const Row rows[] = {
        {1.0f, {0.002f, 0.002f}, 0.0f, 0.0f, 0.004f},
        {1.0f, {0.002f, 0.002f, 0.002f}, 0.006f, 0.006f, 0.0f},
        {0.0f, {0.1f}, 0.1f, 0.1f, 0.0f},
        {-1.0f, {0.1f}, 0.1f, 0.1f, 0.0f},
        {2.0f, {0.1f}, 0.2f, 0.2f, 0.0f},
        {1.0f, {1.0f}, 1.0f, 0.4f, 0.0f},
    };
    UClass* cls = actorClass();
    for (const Row& row : rows) {
        world->timeSeconds = 0.0f;
        // The first row ends with 0.004 pooled. Without this reset the second row's first frame
        // would already reach 0.006 and tick too early.
        world->pendingDelta = 0.0f;
        set<float>(levelInfo, LevelInfo::TimeDilation, row.dilation);
        // A timer too slow to fire adds each tick's delta to its counter.
        UObject* probe = add(cls);
        set<float>(probe, Actor::TimerRate, 100.0f);
        for (const float frame : row.frames)
            world->tick(frame);
        EXPECT_NEAR(world->timeSeconds, row.levelTime, 1e-6f) << row.dilation;
        EXPECT_EQ(get<float>(levelInfo, LevelInfo::TimeSeconds), world->timeSeconds);
        EXPECT_NEAR(get<float>(probe, Actor::TimerCounter), row.actorTime, 1e-6f) << row.dilation;
        EXPECT_NEAR(world->pendingDelta, row.pending, 1e-6f) << row.dilation;
        // This holds only because the pooled row comes first: once a row has ticked, the LevelInfo
        // keeps its date, and a later row would find the year set.
        if (row.levelTime == 0.0f) {
            EXPECT_EQ(get<int32_t>(levelInfo, LevelInfo::Year), 0) << "a pooled frame sets no clock";
        }
    }
    // The fixed values need a clock that doesn't follow the host's. A weekday of 3 is Wednesday,
    // counted from Sunday as 0.
    EXPECT_EQ(get<int32_t>(levelInfo, LevelInfo::Year), 2026);
    EXPECT_EQ(get<int32_t>(levelInfo, LevelInfo::Month), 12);
    EXPECT_EQ(get<int32_t>(levelInfo, LevelInfo::Day), 16);
    EXPECT_EQ(get<int32_t>(levelInfo, LevelInfo::DayOfWeek), 3);
    EXPECT_EQ(get<int32_t>(levelInfo, LevelInfo::Hour), 1);
    EXPECT_EQ(get<int32_t>(levelInfo, LevelInfo::Minute), 2);
    EXPECT_EQ(get<int32_t>(levelInfo, LevelInfo::Second), 3);
}

TEST_F(WorldTick, DistancesToALivePlayerReachEveryLiveActorButStaticOnes) {
    UClass* cls = actorClass();
    UObject* moving = add(cls);
    UObject* fixed = add(cls);
    set<uint32_t>(fixed, Actor::bStatic, 1);
    // Marker values: the 7 must survive because static actors are skipped, and the player's own 9
    // below must be overwritten with 0.
    set<float>(fixed, Actor::DistanceFromPlayer, 7.0f);
    UObject* player = add(cls);
    set(player, Actor::Location, Vector{300, 400, 0});
    set<float>(player, Actor::DistanceFromPlayer, 9.0f);

    world->tick(0.1f);
    EXPECT_EQ(get<float>(moving, Actor::DistanceFromPlayer), 0.0f) << "no player, nothing measured";

    world->setPlayer(player);
    world->tick(0.1f);
    // The player stands at (300, 400, 0) and the actor at the origin, so the distance is the
    // square root of 90000 + 160000, which is 500.
    EXPECT_EQ(get<float>(moving, Actor::DistanceFromPlayer), 500.0f);
    EXPECT_EQ(get<float>(fixed, Actor::DistanceFromPlayer), 7.0f);
    EXPECT_EQ(get<float>(player, Actor::DistanceFromPlayer), 0.0f);

    world->destroyActor(player);
    set(moving, Actor::Location, Vector{1, 0, 0});
    world->tick(0.1f);
    EXPECT_EQ(get<float>(moving, Actor::DistanceFromPlayer), 500.0f) << "a destroyed player measures nothing";
}

TEST_F(WorldTick, TimersLifeSpansAndPawnTimersFireByTheirThresholds) {
    UClass* cls = actorClass();
    UClass* pawns = pawnClass();
    UObject* once = add(cls);
    set<float>(once, Actor::TimerRate, 0.1f);
    UObject* looping = add(cls);
    set<float>(looping, Actor::TimerRate, 0.1f);
    set<uint32_t>(looping, Actor::bTimerLoop, 1);

    struct LifeRow {
        float lifeSpan;
        bool expires;
    };
    // The pairs keep each actor beside its row, so the checks after the tick can find what was
    // expected of it.
    std::vector<std::pair<UObject*, LifeRow>> lives;
    for (const LifeRow row :
         {LifeRow{0.00005f, true}, LifeRow{-1.0f, true}, LifeRow{0.0f, false}, LifeRow{0.5f, false}}) {
        lives.emplace_back(add(cls), row);
        set<float>(lives.back().first, Actor::LifeSpan, row.lifeSpan);
    }
    struct PawnRow {
        uint64_t offset;
        float time;
        float left;
        const char* event;
    };
    // A pawn time of 0.0055 less the 0.005 tick leaves 0.0005, which counts as run out: it becomes
    // 0 and the event fires. A time of 0.01 leaves 0.005 and fires nothing.
    std::vector<std::pair<UObject*, PawnRow>> timers;
    for (const PawnRow row : {PawnRow{Pawn::PainTime, 0.0055f, 0.0f, "PainTimer"},
                              PawnRow{Pawn::PainTime, 0.01f, 0.005f, nullptr},
                              PawnRow{Pawn::SpeechTime, 0.0055f, 0.0f, "SpeechTimer"}}) {
        timers.emplace_back(add(pawns), row);
        set<uint32_t>(timers.back().first, Actor::bIsPawn, 1);
    }
    // Drops whatever adding the actors has logged, so the counts below cover the tick alone.
    spawnLog.clear();

    world->tick(0.35f);
    // Reads the log as it stands at each call, so the same lambda serves again after the log is
    // cleared for the second tick.
    const auto count = [](const std::string& entry) {
        return std::count(spawnLog.begin(), spawnLog.end(), entry);
    };
    EXPECT_EQ(count(once->name.str() + ".Timer"), 1);
    // 0.35 holds three whole periods of 0.1 and leaves 0.05 in the counter, yet the event fires
    // just once per tick. A timer without bTimerLoop then stops by having its rate set to 0.
    EXPECT_NEAR(get<float>(once, Actor::TimerCounter), 0.05f, 1e-6f);
    EXPECT_EQ(get<float>(once, Actor::TimerRate), 0.0f);
    EXPECT_EQ(count(looping->name.str() + ".Timer"), 1);
    EXPECT_EQ(get<float>(looping, Actor::TimerRate), 0.1f);
    // A life span of 0 means no limit, while a negative one expires at once. The 0.5 outlasts the
    // 0.35 tick.
    for (const auto& [a, row] : lives) {
        EXPECT_EQ(count(a->name.str() + ".Expired"), row.expires ? 1 : 0) << row.lifeSpan;
        EXPECT_EQ(a->pendingKill != 0, row.expires) << row.lifeSpan;
    }

    // Set only now, because the first tick of 0.35 would have used these times up.
    for (const auto& [pawn, row] : timers)
        set<float>(pawn, row.offset, row.time);
    spawnLog.clear();
    world->tick(0.005f);
    for (const auto& [pawn, row] : timers) {
        EXPECT_NEAR(get<float>(pawn, row.offset), row.left, 1e-7f) << row.time;
        const std::string fired = row.event != nullptr ? pawn->name.str() + "." + row.event : "";
        // Adding both counts also catches the wrong one of the two timers firing.
        EXPECT_EQ(count(pawn->name.str() + ".PainTimer") + count(pawn->name.str() + ".SpeechTimer"),
                  row.event != nullptr ? 1 : 0)
            << row.time;
        if (row.event != nullptr) {
            EXPECT_EQ(count(fired), 1);
        }
    }
}

// The actors are added so that the owned ones come before their owner, which forces them into the
// deferred pass. Two more own each other and can never be served.
TEST_F(WorldTick, OwnersTickFirstCyclesNeverAndSpawnsOnce) {
    UClass* cls = actorClass();
    UObject* owned = add(cls);
    UObject* ownedToo = add(cls);
    UObject* owner = add(cls);
    set<UObject*>(owned, Actor::Owner, owner);
    set<UObject*>(ownedToo, Actor::Owner, owner);
    UObject* cycleA = add(cls);
    UObject* cycleB = add(cls);
    set<UObject*>(cycleA, Actor::Owner, cycleB);
    set<UObject*>(cycleB, Actor::Owner, cycleA);
    UObject* spawner = add(cls);
    UObject* spawned = nullptr;
    // The check on spawned limits the reaction to one new actor. It is added while the world is
    // walking its list, and it still ticks in the same frame.
    react("Tick", [&](UObject* self, UObject*) {
        if (self == spawner && spawned == nullptr)
            spawned = add(cls);
        return false;
    });
    spawnLog.clear();

    world->tick(0.1f);
    ASSERT_NE(spawned, nullptr);
    const std::string tick = ".Tick";
    // The main pass skips owned and ownedToo because their owner has not ticked yet, then ticks
    // owner, spawner and the new actor. The deferred pass follows, with ownedToo before owned.
    EXPECT_EQ(spawnLog, (Log{owner->name.str() + tick, spawner->name.str() + tick, spawned->name.str() + tick,
                             ownedToo->name.str() + tick, owned->name.str() + tick}))
        << "the deferred pass walks its list last to first";
    EXPECT_FALSE(world->inTick);
    EXPECT_EQ(world->tickParity, 1);
    // An actor that ticks takes the frame's parity as its flag, here 0. The two in the cycle keep
    // their 1, since each waits for the other's flag to change.
    EXPECT_EQ(get<uint32_t>(owned, Actor::bTicked), 0u) << "ticked at parity 0";
    EXPECT_EQ(get<uint32_t>(cycleA, Actor::bTicked), 1u) << "an owner cycle keeps its flags";
    EXPECT_EQ(get<uint32_t>(cycleB, Actor::bTicked), 1u);
}

// The owner test compares the owner's flag with the tick's parity also for owners the tick never visits,
// such as the LevelInfo: what they own ticks on every other frame only.
TEST_F(WorldTick, AnActorOwnedByTheLevelInfoTicksOnAlternateFrames) {
    UObject* a = add(actorClass());
    set<UObject*>(a, Actor::Owner, levelInfo);
    spawnLog.clear();
    std::vector<size_t> ticksAfter;
    for (int frame = 0; frame < 4; ++frame) {
        world->tick(0.1f);
        // The log is not cleared between frames, so each entry is a running total. Frames 0 and 2
        // share the parity that matches the LevelInfo's unchanging flag, which gives 1, 1, 2, 2.
        ticksAfter.push_back(spawnLog.size());
    }
    EXPECT_EQ(ticksAfter, (std::vector<size_t>{1, 1, 2, 2}));
}

// Arms every later step so that it would leave a trace: the timer counter would pass its rate
// (0.09 + 0.1 against 0.1), the life span would run out and the latent action would end.
TEST_F(WorldTick, ATickThatDestroysItsActorEndsItsTick) {
    UObject* a = add(actorClass());
    set<float>(a, Actor::TimerRate, 0.1f);
    set<float>(a, Actor::TimerCounter, 0.09f);
    set<float>(a, Actor::LifeSpan, 0.00005f);
    a->stateFrame = std::make_unique<StateFrame>();
    // A latent action without a poll ends at its first poll.
    a->stateFrame->latentAction = 9999;
    react("Tick", [&](UObject* self, UObject*) { return world->destroyActor(self); });
    spawnLog.clear();

    world->tick(0.1f);
    EXPECT_EQ(spawnLog, Log{a->name.str() + ".Tick"});
    EXPECT_EQ(a->stateFrame->latentAction, 9999) << "no latent poll";
    EXPECT_EQ(get<float>(a, Actor::TimerCounter), 0.09f) << "no timer";
    EXPECT_EQ(get<float>(a, Actor::LifeSpan), 0.00005f) << "no life span";
}

// Gives the timers a rate of 100 so they can't fire but would show any time passed to them in
// their counters.
TEST_F(WorldTick, APausedTickRunsOnlyThePlayersInputAndAlwaysTickingActors) {
    UObject* player = viewingPlayer();
    const UProperty* axis = player->objectClass->findProperty(Name("aForward"));
    const UProperty* plain = player->objectClass->findProperty(Name("aPlain"));
    ASSERT_TRUE(axis != nullptr && plain != nullptr);
    // Both floats start at 1, so the check afterwards can tell the axis, which is zeroed once the
    // input has run, from an ordinary float.
    set<float>(player, static_cast<uint64_t>(axis->offset), 1.0f);
    set<float>(player, static_cast<uint64_t>(plain->offset), 1.0f);
    set<float>(player, Actor::TimerRate, 100.0f);
    UObject* always = add(actorClass());
    set<uint32_t>(always, Actor::bAlwaysTick, 1);
    UObject* other = add(actorClass());
    set<float>(other, Actor::TimerRate, 100.0f);
    std::vector<std::pair<UObject*, float>> hooked;
    world->inputHook = [&](UObject* pawn, float delta) { hooked.emplace_back(pawn, delta); };
    setPauser("Player");
    spawnLog.clear();

    world->tick(0.1f);
    EXPECT_TRUE(world->paused);
    EXPECT_EQ(spawnLog, (Log{player->name.str() + ".PlayerInput", always->name.str() + ".Tick"}));
    // While paused the hook runs once, with the frame's delta. The second call with -1, seen in a
    // players-only tick, does not come.
    EXPECT_EQ((hooked), (std::vector<std::pair<UObject*, float>>{{player, 0.1f}}));
    EXPECT_EQ(get<float>(player, static_cast<uint64_t>(axis->offset)), 0.0f);
    EXPECT_EQ(get<float>(player, static_cast<uint64_t>(plain->offset)), 1.0f) << "other floats stay";
    EXPECT_EQ(get<float>(player, Actor::TimerCounter), 0.0f) << "the player's timer stands";
    EXPECT_EQ(get<float>(other, Actor::TimerCounter), 0.0f);
    EXPECT_NEAR(world->timeSeconds, 0.1f, 1e-7f) << "the level clock goes on";
    // The parity flips even in a paused frame, in which most actors don't tick.
    EXPECT_EQ(world->tickParity, 1);
}

TEST_F(WorldTick, PlayersOnlyTicksThePlayerWithItsHookAroundTheInput) {
    UObject* player = viewingPlayer();
    UObject* other = add(actorClass());
    set<float>(other, Actor::TimerRate, 100.0f);
    set<uint32_t>(levelInfo, LevelInfo::bPlayersOnly, 1);
    std::vector<std::pair<UObject*, float>> hooked;
    world->inputHook = [&](UObject* pawn, float delta) { hooked.emplace_back(pawn, delta); };
    spawnLog.clear();

    world->tick(0.25f);
    // The player runs PlayerTick in place of the plain Tick event, and UpdateEyeHeight comes last.
    EXPECT_EQ(spawnLog, (Log{player->name.str() + ".PlayerInput", player->name.str() + ".PlayerTick",
                             player->name.str() + ".UpdateEyeHeight"}));
    // The hook is called twice: with the frame's delta, then with -1 to mark the second call.
    EXPECT_EQ((hooked), (std::vector<std::pair<UObject*, float>>{{player, 0.25f}, {player, -1.0f}}));
    EXPECT_EQ(get<float>(other, Actor::TimerCounter), 0.0f);
    EXPECT_EQ(get<uint32_t>(other, Actor::bTicked), 0u) << "the owner test and the flag still run";
}

TEST_F(WorldTick, StasisDestroysOnlyTransientActorsOfTheLocalRole) {
    // The clock has to be well past the actors' last render time of 0, or they would count as just
    // rendered and not be in stasis.
    world->timeSeconds = 10.0f;
    UClass* cls = actorClass();
    std::vector<std::pair<UObject*, uint8_t>> rows;
    // The two actors differ in Role alone, so the different outcomes can come from nothing else.
    for (const uint8_t role : {uint8_t{1}, uint8_t{2}}) {
        UObject* a = add(cls);
        set<uint32_t>(a, Actor::bStasis, 1);
        set<uint32_t>(a, Actor::bTransient, 1);
        set<uint8_t>(a, Actor::Role, role);
        rows.emplace_back(a, role);
    }
    spawnLog.clear();
    world->tick(0.1f);
    // Neither actor gets a Tick: the one that is kept is skipped for the frame.
    EXPECT_TRUE(spawnLog.empty());
    EXPECT_EQ(rows[0].first->pendingKill, 0) << "role 1 is kept";
    EXPECT_NE(rows[1].first->pendingKill, 0) << "role 2 is destroyed";
}

TEST_F(WorldTick, TheEventManagerStepsUnlessPausedOrPlayersOnlyAndPawnsLookAround) {
    const WorldHooks saved = worldHooks();
    int managerTicks = 0;
    static std::vector<UObject*> looked;
    looked.clear();
    // The hook's lambda can't capture the local count, so it reaches it through a static pointer.
    // The hooks must be restored before the test returns, while that pointer is still valid.
    static int* counter = nullptr;
    counter = &managerTicks;
    worldHooks().tickEventManager = [](UObject*) { ++*counter; };
    worldHooks().updatePawnSight = [](UObject* pawn, float) { looked.push_back(pawn); };
    // The builder serves as manager, since the hook here only counts its calls and doesn't use the
    // object.
    set<UObject*>(levelInfo, LevelInfo::EventManager, builder);
    UObject* pawn = add(pawnClass());
    set<uint32_t>(pawn, Actor::bIsPawn, 1);
    add(actorClass());

    world->tick(0.1f);
    EXPECT_EQ(managerTicks, 1);
    EXPECT_EQ(looked, std::vector<UObject*>{pawn});
    set<uint32_t>(levelInfo, LevelInfo::bPlayersOnly, 1);
    world->tick(0.1f);
    EXPECT_EQ(managerTicks, 1);
    // Cleared before the pause is set, so the third tick shows that pausing alone holds the
    // manager back.
    set<uint32_t>(levelInfo, LevelInfo::bPlayersOnly, 0);
    setPauser("Someone");
    world->tick(0.1f);
    EXPECT_EQ(managerTicks, 1);
    worldHooks() = saved;
}

TEST_F(WorldTick, TheTickEndsWithTheCleanUpOfDestroyedActors) {
    UObject* a = add(actorClass());
    UObject* b = add(actorClass());
    set<UObject*>(b, Actor::Instigator, a);
    // The comparison comes first, so b's own tick destroys nothing. The destruction happens in the
    // middle of the world's walk, and the list shrinks only when the tick ends.
    react("Tick", [&](UObject* self, UObject*) { return self == a && world->destroyActor(a); });
    const size_t before = world->actors.size();
    world->tick(0.1f);
    EXPECT_FALSE(world->hasDestroyed);
    EXPECT_EQ(world->actors.size(), before - 1);
    EXPECT_EQ(get<UObject*>(b, Actor::Instigator), nullptr);
}

TEST_F(WorldTick, AWorldWithoutALevelInfoIsLeftAlone) {
    world->levelInfo = nullptr;
    // A frame of 1.0 is far too long to be pooled, so the unmoved clock and parity show that the
    // tick stops for want of a LevelInfo.
    world->tick(1.0f);
    EXPECT_EQ(world->timeSeconds, 0.0f);
    EXPECT_EQ(world->tickParity, 0);
}

} // namespace
} // namespace hv
