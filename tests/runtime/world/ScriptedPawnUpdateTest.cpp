// The scripted pawns' native update: each step's rule on a row of values, the alliances' decay, and
// bleeding with its spurts, which events may end.
#include "TickWorld.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/ScriptedPawnUpdate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;
using test::spawnLog;
// Drives the native update of scripted pawns directly with chosen field values and tick lengths,
// then reads the fields back. Fields are reached by offset, and script events are observed through
// spawnLog, where each appears as the pawn's name, a dot and the event name. The return value
// matters throughout: false means that the pawn's tick ends there, whether it was destroyed or its
// destruction was refused. Most tests call the update alone; the last goes through the world's
// tick to check its place before the Tick event.
class ScriptedPawnUpdate : public test::TickWorld {
protected:
    // A clot period of 100 makes bleeding fall by dt / 100 per update, a small and predictable
    // amount. A distress timer of -1 means stopped, so rows that do not concern distress are not
    // affected by it.
    UObject* pawn() {
        UObject* p = add(tickingClass("Halvan.ScriptedPawn", "TickScriptedPawn"));
        set<float>(p, ScriptedPawn::ClotPeriod, 100.0f);
        set<float>(p, ScriptedPawn::DistressTimer, -1.0f);
        return p;
    }
    // Counts whole log entries, name included, so spurts of other pawns do not mix in.
    int spurts(UObject* p) const {
        return static_cast<int>(std::count(spawnLog.begin(), spawnLog.end(), p->name.str() + ".SpurtBlood"));
    }
    bool logged(UObject* p, const std::string& event) const {
        return std::find(spawnLog.begin(), spawnLog.end(), p->name.str() + "." + event) != spawnLog.end();
    }

    // Alliance entry i: where its fields lie in the pawn's block.
    struct Entry {
        uint64_t name, level, permanent;
    };
    // Finds the offsets through the class's property data: the start of the array plus i element
    // sizes, plus each member's offset within the struct. The index is not checked, so i must lie
    // within the array.
    Entry entry(UObject* p, int i) {
        const UProperty* alliances = p->objectClass->findProperty(Name("AlliancesEx"));
        const UStruct* info = alliances->structType;
        const uint64_t at = static_cast<uint64_t>(alliances->offset + alliances->elementSize() * i);
        const auto member = [&](const char* name) {
            return at + static_cast<uint64_t>(info->findProperty(Name(name))->offset);
        };
        return {member("AllianceName"), member("AgitationLevel"), member("bPermanent")};
    }
    void setEntry(UObject* p, int i, const char* alliance, float level, bool permanent = false) {
        const Entry e = entry(p, i);
        set<Name>(p, e.name, Name(alliance));
        set<float>(p, e.level, level);
        // Writes the whole 32-bit word that holds the flag, not a single bit.
        set<uint32_t>(p, e.permanent, permanent ? 1 : 0);
    }
};

TEST_F(ScriptedPawnUpdate, EachStepFollowsItsRule) {
    struct Row {
        const char* what;
        float dt;
        std::function<void(UObject*)> given;
        std::function<void(UObject*)> expect;
    };
    const float now = 10.0f;
    const Row rows[] = {
        {"drawn 5.5 s ago it disappears", 0.1f,
         [&](UObject* p) {
             set<uint32_t>(p, ScriptedPawn::bDisappear, 1);
             // The pawn was last drawn at 4.5 with the clock at 10. The limit is strict: 5.5 s is
             // too long, while exactly 5.0 s in the next row is not.
             set<float>(p, Actor::LastRenderTime, now - 5.5f);
         },
         [](UObject* p) { EXPECT_NE(p->pendingKill, 0); }},
        {"drawn 5.0 s ago it stays", 0.1f,
         [&](UObject* p) {
             set<uint32_t>(p, ScriptedPawn::bDisappear, 1);
             set<float>(p, Actor::LastRenderTime, now - 5.0f);
         },
         [](UObject* p) { EXPECT_EQ(p->pendingKill, 0); }},
        {"the pivot eases a fifth of the way", 0.1f,
         [](UObject* p) {
             set<Vector>(p, ScriptedPawn::DesiredPrePivot, Vector{10, 20, -5});
             // The share covered is dt / time left = 0.1 / 0.5 = 0.2, so (10, 20, -5) gives (2, 4,
             // -1) from a pivot at zero.
             set<float>(p, ScriptedPawn::PrePivotTime, 0.5f);
         },
         [](UObject* p) {
             const Vector pivot = get<Vector>(p, Actor::PrePivot);
             EXPECT_FLOAT_EQ(pivot.x, 2.0f);
             EXPECT_FLOAT_EQ(pivot.y, 4.0f);
             EXPECT_FLOAT_EQ(pivot.z, -1.0f);
             EXPECT_FLOAT_EQ(get<float>(p, ScriptedPawn::PrePivotTime), 0.4f);
         }},
        {"the pivot snaps when its time is up", 0.1f,
         [](UObject* p) {
             set<Vector>(p, ScriptedPawn::DesiredPrePivot, Vector{10, 20, -5});
             // The time left equals the tick, so the pivot takes the desired value exactly; the
             // comparison needs no tolerance.
             set<float>(p, ScriptedPawn::PrePivotTime, 0.1f);
         },
         [](UObject* p) {
             EXPECT_EQ(get<Vector>(p, Actor::PrePivot), (Vector{10, 20, -5}));
             EXPECT_EQ(get<float>(p, ScriptedPawn::PrePivotTime), 0.0f);
         }},
        {"the agitation check counts down", 0.1f,
         [](UObject* p) { set<float>(p, ScriptedPawn::AgitationCheckTimer, 0.3f); },
         [](UObject* p) { EXPECT_FLOAT_EQ(get<float>(p, ScriptedPawn::AgitationCheckTimer), 0.2f); }},
        {"the agitation check stops at 0", 0.1f,
         [](UObject* p) { set<float>(p, ScriptedPawn::AgitationCheckTimer, 0.05f); },
         [](UObject* p) { EXPECT_EQ(get<float>(p, ScriptedPawn::AgitationCheckTimer), 0.0f); }},
        {"fear decays for the part of the tick after its timer", 0.1f,
         [](UObject* p) {
             // The timer uses up 0.05 of the 0.1 s tick. The other 0.05 s at rate 2 takes 0.1 off
             // the fear, leaving 0.9.
             set<float>(p, ScriptedPawn::FearTimer, 0.05f);
             set<float>(p, ScriptedPawn::FearDecayRate, 2.0f);
             set<float>(p, ScriptedPawn::FearLevel, 1.0f);
         },
         [](UObject* p) {
             EXPECT_EQ(get<float>(p, ScriptedPawn::FearTimer), 0.0f);
             EXPECT_FLOAT_EQ(get<float>(p, ScriptedPawn::FearLevel), 0.9f);
         }},
        {"a running fear timer holds the fear", 0.1f,
         [](UObject* p) {
             set<float>(p, ScriptedPawn::FearTimer, 0.3f);
             set<float>(p, ScriptedPawn::FearDecayRate, 2.0f);
             set<float>(p, ScriptedPawn::FearLevel, 1.0f);
         },
         [](UObject* p) {
             EXPECT_FLOAT_EQ(get<float>(p, ScriptedPawn::FearTimer), 0.2f);
             EXPECT_EQ(get<float>(p, ScriptedPawn::FearLevel), 1.0f);
         }},
        {"a stopped distress timer stays stopped", 0.1f, [](UObject*) {},
         [](UObject* p) { EXPECT_EQ(get<float>(p, ScriptedPawn::DistressTimer), -1.0f); }},
        {"distress past its sustain time stops", 0.1f,
         [](UObject* p) {
             // One tick brings the timer to 0.1, past the sustain time of 0.05, and it goes back
             // to -1, the stopped value, not to 0.
             set<float>(p, ScriptedPawn::DistressTimer, 0.0f);
             set<float>(p, ScriptedPawn::FearSustainTime, 0.05f);
         },
         [](UObject* p) { EXPECT_EQ(get<float>(p, ScriptedPawn::DistressTimer), -1.0f); }},
        {"distress within its sustain time counts up", 0.1f,
         [](UObject* p) {
             set<float>(p, ScriptedPawn::DistressTimer, 0.0f);
             set<float>(p, ScriptedPawn::FearSustainTime, 1.0f);
         },
         [](UObject* p) { EXPECT_FLOAT_EQ(get<float>(p, ScriptedPawn::DistressTimer), 0.1f); }},
        {"the potential enemy is forgotten", 0.1f,
         [](UObject* p) {
             set<float>(p, ScriptedPawn::PotentialEnemyTimer, 0.05f);
             set<Name>(p, ScriptedPawn::PotentialEnemyAlliance, Name("Thugs"));
         },
         [](UObject* p) {
             EXPECT_EQ(get<float>(p, ScriptedPawn::PotentialEnemyTimer), 0.0f);
             EXPECT_TRUE(get<Name>(p, ScriptedPawn::PotentialEnemyAlliance).isNone());
         }},
        {"an armed pawn reloads below 0 and its weapon timer counts up", 0.1f,
         [](UObject* p) {
             // Only a non-null weapon is needed to count as armed, so the pawn itself serves as
             // one.
             set<UObject*>(p, Pawn::Weapon, p);
             set<float>(p, ScriptedPawn::ReloadTimer, 0.05f);
             set<float>(p, ScriptedPawn::WeaponTimer, 1.0f);
         },
         [](UObject* p) {
             // Unlike the other countdowns, the reload timer is not held at 0: 0.05 - 0.1 = -0.05.
             EXPECT_FLOAT_EQ(get<float>(p, ScriptedPawn::ReloadTimer), -0.05f);
             EXPECT_FLOAT_EQ(get<float>(p, ScriptedPawn::WeaponTimer), 1.1f);
         }},
        {"an unarmed pawn's weapon timers are 0", 0.1f,
         [](UObject* p) {
             set<float>(p, ScriptedPawn::ReloadTimer, 0.05f);
             set<float>(p, ScriptedPawn::WeaponTimer, 1.0f);
         },
         [](UObject* p) {
             EXPECT_EQ(get<float>(p, ScriptedPawn::ReloadTimer), 0.0f);
             EXPECT_EQ(get<float>(p, ScriptedPawn::WeaponTimer), 0.0f);
         }},
        {"tactics without a turn are dropped at no cost", 0.1f,
         [](UObject* p) {
             set<uint32_t>(p, Pawn::bAdvancedTactics, 1);
             // Walking and accelerating are both satisfied here, so the missing turn direction
             // alone makes the pawn drop its tactics.
             set<Vector>(p, Actor::Acceleration, Vector{1, 0, 0});
             set<uint8_t>(p, Actor::Physics, 1);
             set<float>(p, Pawn::MoveTimer, 5.0f);
             set<float>(p, ScriptedPawn::ObstacleTimer, 3.0f);
         },
         [](UObject* p) {
             EXPECT_EQ(get<uint32_t>(p, Pawn::bAdvancedTactics), 0u);
             EXPECT_EQ(get<float>(p, Pawn::MoveTimer), 5.0f);
             EXPECT_EQ(get<uint32_t>(p, ScriptedPawn::bClearedObstacle), 1u);
             EXPECT_EQ(get<float>(p, ScriptedPawn::ObstacleTimer), 0.0f);
         }},
        {"tactics dropped mid-turn cost the move 4 s", 0.1f,
         [](UObject* p) {
             // Acceleration is left unset, which ends the tactics although the pawn is turning.
             // Because a turn was under way, the move timer pays 4 s: 5 - 4 = 1.
             set<uint32_t>(p, Pawn::bAdvancedTactics, 1);
             set<uint8_t>(p, Actor::Physics, 1);
             set<uint8_t>(p, ScriptedPawn::TurnDirection, 2);
             set<uint8_t>(p, ScriptedPawn::NextDirection, 1);
             set<UObject*>(p, ScriptedPawn::ActorAvoiding, p);
             set<float>(p, Pawn::MoveTimer, 5.0f);
         },
         [](UObject* p) {
             EXPECT_EQ(get<uint32_t>(p, Pawn::bAdvancedTactics), 0u);
             EXPECT_EQ(get<float>(p, Pawn::MoveTimer), 1.0f);
             EXPECT_EQ(get<uint8_t>(p, ScriptedPawn::TurnDirection), 0);
             EXPECT_EQ(get<uint8_t>(p, ScriptedPawn::NextDirection), 0);
             EXPECT_EQ(get<UObject*>(p, ScriptedPawn::ActorAvoiding), nullptr);
         }},
        {"a walking, accelerating, turning pawn keeps its tactics", 0.1f,
         [](UObject* p) {
             set<uint32_t>(p, Pawn::bAdvancedTactics, 1);
             // Acceleration along z alone is enough to count as accelerating.
             set<Vector>(p, Actor::Acceleration, Vector{0, 0, 1});
             set<uint8_t>(p, Actor::Physics, 1);
             set<uint8_t>(p, ScriptedPawn::TurnDirection, 2);
             set<float>(p, Pawn::MoveTimer, 5.0f);
         },
         [](UObject* p) {
             EXPECT_EQ(get<uint32_t>(p, Pawn::bAdvancedTactics), 1u);
             EXPECT_EQ(get<float>(p, Pawn::MoveTimer), 5.0f);
         }},
    };
    for (const Row& row : rows) {
        world->timeSeconds = now;
        // Each row gets a fresh pawn, so no field carries over from the row before.
        UObject* p = pawn();
        row.given(p);
        const bool goesOn = updateScriptedPawn(*world, p, row.dt);
        // In these rows the update returns false exactly when the pawn was destroyed; a refused
        // destruction, tested below, is the exception.
        EXPECT_EQ(goesOn, p->pendingKill == 0) << row.what;
        SCOPED_TRACE(row.what);
        row.expect(p);
    }
}

TEST_F(ScriptedPawnUpdate, ARefusedDisappearanceStillEndsTheTick) {
    world->timeSeconds = 10.0f;
    UObject* p = pawn();
    set<uint32_t>(p, ScriptedPawn::bDisappear, 1);
    // This flag makes the world refuse the destruction, so pendingKill stays 0 and only the return
    // value shows that the disappearance was attempted.
    set<uint32_t>(p, Actor::bNoDelete, 1);
    set<float>(p, Actor::LastRenderTime, 0.0f);
    set<float>(p, ScriptedPawn::AgitationCheckTimer, 0.3f);
    EXPECT_FALSE(updateScriptedPawn(*world, p, 0.1f));
    EXPECT_EQ(p->pendingKill, 0);
    // The timer would read 0.2 had the later steps run.
    EXPECT_EQ(get<float>(p, ScriptedPawn::AgitationCheckTimer), 0.3f) << "nothing else ran";
}

TEST_F(ScriptedPawnUpdate, CloakAndFireCallTheirEventsWhenTheyHold) {
    UObject* cloaked = pawn();
    set<uint32_t>(cloaked, ScriptedPawn::bHasCloak, 1);
    UObject* burning = pawn();
    set<uint32_t>(burning, Pawn::bOnFire, 1);
    // One tick of 0.1 brings this timer to the burn period of 1.0, and reaching it is enough for
    // the event. The other burning pawn starts at 0 and only gets to 0.1.
    set<float>(burning, Pawn::burnTimer, 0.9f);
    set<float>(burning, ScriptedPawn::BurnPeriod, 1.0f);
    UObject* smouldering = pawn();
    set<uint32_t>(smouldering, Pawn::bOnFire, 1);
    set<float>(smouldering, ScriptedPawn::BurnPeriod, 1.0f);
    // Cleared after the pawns are made, so that only events from the updates are counted.
    spawnLog.clear();
    for (UObject* p : {cloaked, burning, smouldering})
        EXPECT_TRUE(updateScriptedPawn(*world, p, 0.1f));
    EXPECT_TRUE(logged(cloaked, "EnableCloak"));
    EXPECT_TRUE(logged(burning, "ExtinguishFire"));
    EXPECT_FLOAT_EQ(get<float>(burning, Pawn::burnTimer), 1.0f);
    EXPECT_FALSE(logged(smouldering, "ExtinguishFire"));
    EXPECT_FLOAT_EQ(get<float>(smouldering, Pawn::burnTimer), 0.1f);

    react("ExtinguishFire", [&](UObject* self, UObject*) { return world->destroyActor(self); });
    // The timer stayed at 1.0 after the first event; it is set back so that this update reaches
    // the period again, now with a reaction that destroys the pawn.
    set<float>(burning, Pawn::burnTimer, 0.9f);
    EXPECT_FALSE(updateScriptedPawn(*world, burning, 0.1f)) << "destroyed by its event";
}

TEST_F(ScriptedPawnUpdate, AlliancesDecayOnlyAfterTheTimerWhileTheFlagIsSet) {
    UObject* p = pawn();
    // Only the first two entries can decay: the third is permanent and the fourth names no
    // alliance. The first is small enough to reach 0 and show that it stops there.
    setEntry(p, 0, "Thugs", 0.02f);
    setEntry(p, 1, "Guards", 0.5f);
    setEntry(p, 2, "Family", 0.5f, true);
    setEntry(p, 3, "None", 0.5f);
    set<float>(p, ScriptedPawn::AgitationDecayRate, 1.0f);
    set<float>(p, ScriptedPawn::AgitationTimer, 0.3f);
    set<uint32_t>(p, ScriptedPawn::bAlliancesChanged, 1);

    updateScriptedPawn(*world, p, 0.1f);
    EXPECT_FLOAT_EQ(get<float>(p, ScriptedPawn::AgitationTimer), 0.2f);
    EXPECT_EQ(get<float>(p, entry(p, 1).level), 0.5f) << "no decay while the timer runs";

    // The timer ends halfway through the tick, so 0.05 s at rate 1 takes 0.05 off: 0.5 becomes
    // 0.45. The next update has the whole 0.1 s and gives 0.35.
    set<float>(p, ScriptedPawn::AgitationTimer, 0.05f);
    updateScriptedPawn(*world, p, 0.1f);
    EXPECT_EQ(get<float>(p, ScriptedPawn::AgitationTimer), 0.0f);
    EXPECT_FLOAT_EQ(get<float>(p, entry(p, 1).level), 0.45f) << "decay 0.05 for the rest of the tick";

    updateScriptedPawn(*world, p, 0.1f);
    EXPECT_EQ(get<float>(p, entry(p, 0).level), 0.0f);
    EXPECT_FLOAT_EQ(get<float>(p, entry(p, 1).level), 0.35f);
    EXPECT_EQ(get<float>(p, entry(p, 2).level), 0.5f) << "permanent";
    EXPECT_EQ(get<float>(p, entry(p, 3).level), 0.5f) << "no alliance";
    // The flag stays set as long as some decaying entry still has agitation, here the second with
    // 0.35.
    EXPECT_EQ(get<uint32_t>(p, ScriptedPawn::bAlliancesChanged), 1u);

    set<uint32_t>(p, ScriptedPawn::bAlliancesChanged, 0);
    updateScriptedPawn(*world, p, 0.1f);
    EXPECT_FLOAT_EQ(get<float>(p, entry(p, 1).level), 0.35f) << "the flag is off";

    set<uint32_t>(p, ScriptedPawn::bAlliancesChanged, 1);
    // Entry 0 is already at 0, so this leaves nothing to decay. Entries 2 and 3 still hold 0.5 but
    // do not keep the flag set.
    set<float>(p, entry(p, 1).level, 0.0f);
    updateScriptedPawn(*world, p, 0.1f);
    EXPECT_EQ(get<uint32_t>(p, ScriptedPawn::bAlliancesChanged), 0u) << "no entry had agitation left";
}

TEST_F(ScriptedPawnUpdate, BleedingSpurtsByIntervalAndClots) {
    struct Row {
        const char* what;
        float bleedRate;
        Vector velocity;
        float dropCounter;
        float dt;
        int spurts;
        float dropAfter;
        float bleedAfter;
    };
    // The counter gains dt, and each full interval taken from it is one spurt: 11.95 + 0.1 - 12 =
    // 0.05 at rest, and 0.35 - 3 * 0.1 = 0.05 when fast. The rate loses dt / 100, so 0.5 becomes
    // 0.499 and 2.0 becomes 1.9965. In the clotted row 0.0005 is less than the loss of 0.001, so
    // the rate stops at 0, nothing spurts and the counter is 0.
    const Row rows[] = {
        // At rest the factor is 0.05: (0.1 + 0.5) / 0.05 = 12 s.
        {"at rest", 0.5f, {0, 0, 0}, 11.95f, 0.1f, 1, 0.05f, 0.499f},
        {"at rest, short of the interval", 0.5f, {0, 0, 0}, 11.0f, 0.1f, 0, 11.1f, 0.499f},
        // At full speed with a rate above 1: 0.1 s.
        {"fast and heavy", 2.0f, {600, 0, 0}, 0.0f, 0.35f, 3, 0.05f, 1.9965f},
        {"clotted", 0.0005f, {600, 0, 0}, 0.0f, 0.1f, 0, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        UObject* p = pawn();
        set<uint32_t>(p, ScriptedPawn::bCanBleed, 1);
        set<float>(p, ScriptedPawn::BleedRate, row.bleedRate);
        set<Vector>(p, Actor::Velocity, row.velocity);
        set<float>(p, ScriptedPawn::DropCounter, row.dropCounter);
        spawnLog.clear();
        EXPECT_TRUE(updateScriptedPawn(*world, p, row.dt)) << row.what;
        EXPECT_EQ(spurts(p), row.spurts) << row.what;
        EXPECT_NEAR(get<float>(p, ScriptedPawn::DropCounter), row.dropAfter, 1e-4f) << row.what;
        EXPECT_NEAR(get<float>(p, ScriptedPawn::BleedRate), row.bleedAfter, 1e-5f) << row.what;
    }

    // A far pawn that ticks only when visible skips bleeding altogether: a whole second neither
    // advances the counter nor clots the rate.
    UObject* far = pawn();
    set<uint32_t>(far, ScriptedPawn::bCanBleed, 1);
    set<float>(far, ScriptedPawn::BleedRate, 2.0f);
    set<uint32_t>(far, ScriptedPawn::bTickVisibleOnly, 1);
    set<float>(far, Actor::DistanceFromPlayer, 1500.0f);
    spawnLog.clear();
    EXPECT_TRUE(updateScriptedPawn(*world, far, 1.0f));
    EXPECT_EQ(spurts(far), 0);
    EXPECT_EQ(get<float>(far, ScriptedPawn::DropCounter), 0.0f);
    EXPECT_EQ(get<float>(far, ScriptedPawn::BleedRate), 2.0f);
}

TEST_F(ScriptedPawnUpdate, ASpurtThatDestroysEndsTheBleedingAndTheTick) {
    UObject* p = pawn();
    set<uint32_t>(p, ScriptedPawn::bCanBleed, 1);
    set<float>(p, ScriptedPawn::BleedRate, 2.0f);
    set<Vector>(p, Actor::Velocity, Vector{600, 0, 0});
    // A tick of 0.35 s would give three spurts at this speed and rate. The first destroys the
    // pawn, so the loop must stop after it and the update must return false.
    react("SpurtBlood", [&](UObject* self, UObject*) { return world->destroyActor(self); });
    spawnLog.clear();
    EXPECT_FALSE(updateScriptedPawn(*world, p, 0.35f));
    EXPECT_EQ(spurts(p), 1);
}

TEST_F(ScriptedPawnUpdate, AHugeDropCounterSpurtsAtMost64TimesATick) {
    UObject* p = pawn();
    set<uint32_t>(p, ScriptedPawn::bCanBleed, 1);
    set<float>(p, ScriptedPawn::BleedRate, 2.0f);
    set<Vector>(p, Actor::Velocity, Vector{600, 0, 0});
    // At an interval of 0.1 s this counter stands for about ten billion spurts, so without a limit
    // the loop would hold up the tick.
    set<float>(p, ScriptedPawn::DropCounter, 1e9f);
    spawnLog.clear();
    EXPECT_TRUE(updateScriptedPawn(*world, p, 0.1f));
    EXPECT_EQ(spurts(p), 64);
    // The backlog beyond the limit is dropped, not kept for later ticks: what remains is less than
    // one interval.
    const float left = get<float>(p, ScriptedPawn::DropCounter);
    EXPECT_GE(left, 0.0f);
    EXPECT_LT(left, 0.1f);
}

TEST_F(ScriptedPawnUpdate, TheTickRunsItBeforeTheTickEventAndEndsTheTickOnFalse) {
    UObject* p = pawn();
    set<uint32_t>(p, ScriptedPawn::bDisappear, 1);
    set<float>(p, Actor::LastRenderTime, 0.0f);
    set<float>(p, ScriptedPawn::AgitationCheckTimer, 0.3f);
    spawnLog.clear();
    // The pawn was drawn recently enough to stay, so the native step takes 0.1 off the timer and
    // the Tick event follows.
    world->tick(0.1f);
    EXPECT_FLOAT_EQ(get<float>(p, ScriptedPawn::AgitationCheckTimer), 0.2f);
    EXPECT_TRUE(logged(p, "Tick"));

    // Moving the clock to 10 puts the last drawing at time 0 beyond the 5 s limit. The pawn
    // disappears in the native step, and the missing Tick entry shows that this step comes first
    // and can end the tick.
    world->timeSeconds = 10.0f;
    spawnLog.clear();
    world->tick(0.1f);
    EXPECT_NE(p->pendingKill, 0) << "disappeared";
    EXPECT_FALSE(logged(p, "Tick"));
}

} // namespace
} // namespace hv
