// The timers, moods and effects of the game's computer-controlled characters, advanced natively once a
// tick before the rest of their tick.
#include "world/ScriptedPawnUpdate.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "vm/ScriptCall.h"
#include "world/ActorState.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

using namespace offsets;
namespace A = offsets::Actor;
namespace P = offsets::Pawn;

// The game's slots are signed; every one bound or not lies at or past 0.
uint64_t sp(int64_t slot) {
    return static_cast<uint64_t>(slot);
}

// Built once at start-up, so the per-tick code does not construct the names again.
const Name alliancesName("AlliancesEx");
const Name allianceNameName("AllianceName");
const Name agitationLevelName("AgitationLevel");
const Name permanentName("bPermanent");
const Name enableCloakEvent("EnableCloak");
const Name extinguishFireEvent("ExtinguishFire");
const Name spurtBloodEvent("SpurtBlood");

// A pawn unseen for longer than this disappears when it may.
constexpr float disappearSeconds = 5.0f;
// Farther from the player than this, a pawn that ticks only when visible does not bleed.
constexpr float visibleDistance = 1200.0f;
// The speed at which bleeding reaches its fastest rate, as a factor.
constexpr float inverseBleedSpeed = 1.0f / 512.0f;
// Keeps a motionless pawn bleeding and the division by the factor finite: at a bleed rate of 1 it
// spurts every 0.1 / 0.05 = 2 seconds.
constexpr float slowestBleedFactor = 0.05f;
constexpr float shortestBleedInterval = 0.1f;
// Dropping tactics in the middle of a turn costs the move this much time.
constexpr float droppedTurnPenalty = 4.0f;
constexpr uint8_t physicsWalking = 1;
// A normal tick spurts a few times; a DropCounter that a script or a saved game set far beyond the
// interval would otherwise spurt without end (at 1e9 subtracting the interval no longer changes it).
constexpr int maxSpurtsPerTick = 64;

float getF(const UObject& pawn, uint64_t offset) {
    return scriptValueAt<float>(pawn, offset);
}
void setF(UObject& pawn, uint64_t offset, float value) {
    setScriptValueAt<float>(pawn, offset, value);
}
// Stops at exactly 0, so a timer that has run out can be counted down again without going
// negative.
void countDown(UObject& pawn, uint64_t offset, float dt) {
    setF(pawn, offset, std::max(0.0f, getF(pawn, offset) - dt));
}

// The part of `dt` that decays at `rate` once the timer at `timerOffset` has run out; the timer is
// counted down on the way.
float decayAfterTimer(UObject& pawn, uint64_t timerOffset, float rate, float dt) {
    const float timer = getF(pawn, timerOffset);
    if (timer <= 0.0f)
        return rate * dt;
    // A tick that uses up the timer exactly still decays nothing; decay starts with the next one.
    if (dt <= timer) {
        setF(pawn, timerOffset, timer - dt);
        return 0.0f;
    }
    setF(pawn, timerOffset, 0.0f);
    // Only the time past the timer's end decays. With 0.25 s left, a dt of 1 s and a rate of 2,
    // that is 0.75 * 1 * 2 = 1.5. Here dt is greater than a positive timer, so the division is
    // sound.
    return (1.0f - timer / dt) * dt * rate;
}

// Lowers the agitation of each temporary alliance that has some; the flag stays set while one had any.
void decayAlliances(UObject& pawn, float decay) {
    // Lowered before the early returns, so a class without the expected struct array is not
    // searched again until something else raises the flag.
    actor::setFlag(pawn, sp(ScriptedPawn_bAlliancesChanged), false);
    const UProperty* alliances = pawn.objectClass->findProperty(alliancesName);
    if (alliances == nullptr || alliances->kind != PropertyKind::Struct || alliances->structType == nullptr)
        return;
    const UStruct& entry = *alliances->structType;
    const UProperty* name = entry.findProperty(allianceNameName);
    const UProperty* level = entry.findProperty(agitationLevelName);
    const UProperty* permanent = entry.findProperty(permanentName);
    if (name == nullptr || level == nullptr || permanent == nullptr)
        return;
    const int64_t stride = alliances->elementSize();
    for (int32_t i = 0; i < alliances->arrayDim; ++i) {
        // The member offsets count from the start of an entry. With the array at 100, a stride of
        // 16 and the level at 4 inside the entry, entry 2 has its level at 100 + 32 + 4 = 136.
        const uint64_t at = static_cast<uint64_t>(alliances->offset + stride * i);
        const uint64_t levelAt = at + static_cast<uint64_t>(level->offset);
        if (scriptBoolAt(pawn, at + static_cast<uint64_t>(permanent->offset)) ||
            scriptValueAt<Name>(pawn, at + static_cast<uint64_t>(name->offset)).isNone())
            continue;
        const float agitation = getF(pawn, levelAt);
        if (agitation <= 0.0f)
            continue;
        setF(pawn, levelAt, std::max(0.0f, agitation - decay));
        // Raised even if this step brought the level to 0; the next decaying pass then finds
        // nothing left and leaves the flag down.
        actor::setFlag(pawn, sp(ScriptedPawn_bAlliancesChanged), true);
    }
}

// Advances the timers that depend on nothing but dt, the weapon and their own limits. Most run
// down to 0, but the weapon timer counts up while a weapon is held and the distress timer counts
// up to a limit.
void updateTimers(UObject& pawn, float dt) {
    countDown(pawn, sp(ScriptedPawn_AlarmTimer), dt);
    const bool armed = actor::ref(pawn, P::Weapon) != nullptr;
    setF(pawn, sp(ScriptedPawn_WeaponTimer), armed ? getF(pawn, sp(ScriptedPawn_WeaponTimer)) + dt : 0.0f);
    countDown(pawn, sp(ScriptedPawn_FireTimer), dt);
    countDown(pawn, sp(ScriptedPawn_SpecialTimer), dt);
    // Unlike the timers given to countDown, this one runs on below 0 while the pawn is armed;
    // without a weapon it goes back to 0.
    setF(pawn, sp(ScriptedPawn_ReloadTimer), armed ? getF(pawn, sp(ScriptedPawn_ReloadTimer)) - dt : 0.0f);
    for (const uint64_t timer :
         {sp(ScriptedPawn_AvoidWallTimer), sp(ScriptedPawn_AvoidBumpTimer), sp(ScriptedPawn_ObstacleTimer),
          sp(ScriptedPawn_CloakEMPTimer), sp(ScriptedPawn_TakeHitTimer), sp(ScriptedPawn_CarcassCheckTimer)})
        countDown(pawn, timer, dt);
    // The remembered alliance lasts only as long as its timer, so both are cleared together.
    if (const float left = getF(pawn, sp(ScriptedPawn_PotentialEnemyTimer)) - dt; left <= 0.0f) {
        setF(pawn, sp(ScriptedPawn_PotentialEnemyTimer), 0.0f);
        setScriptValueAt<Name>(pawn, sp(ScriptedPawn_PotentialEnemyAlliance), Name());
    } else {
        setF(pawn, sp(ScriptedPawn_PotentialEnemyTimer), left);
    }
    for (const uint64_t timer :
         {sp(ScriptedPawn_BeamCheckTimer), sp(ScriptedPawn_FutzTimer), sp(ScriptedPawn_PlayerAgitationTimer)})
        countDown(pawn, timer, dt);
    // A negative distress timer is not running.
    if (const float distress = getF(pawn, sp(ScriptedPawn_DistressTimer)); distress >= 0.0f) {
        const float next = distress + dt;
        // Past the fear sustain time the timer stops itself: with a limit of 25, a step from 24.99
        // to 25.01 stores -1, and later ticks skip it until it is set to 0 or more again.
        setF(pawn, sp(ScriptedPawn_DistressTimer),
             next > getF(pawn, sp(ScriptedPawn_FearSustainTime)) ? -1.0f : next);
    }
}

// Keeps advanced tactics only while the pawn accelerates, walks and has a turn direction. If one
// of these fails, it clears the whole avoidance state, so that no half-finished detour is left
// behind.
void dropTacticsWhenStalled(UObject& pawn) {
    if (!actor::flag(pawn, P::bAdvancedTactics))
        return;
    const uint8_t turn = scriptValueAt<uint8_t>(pawn, sp(ScriptedPawn_TurnDirection));
    if (scriptValueAt<Vector>(pawn, A::Acceleration) != Vector{} && actor::physics(pawn) == physicsWalking &&
        turn != 0)
        return;
    actor::setFlag(pawn, P::bAdvancedTactics, false);
    // Uses the direction read before the reset below, because only an interrupted turn pays the
    // penalty. The move timer may go negative here.
    if (turn != 0)
        setF(pawn, P::MoveTimer, getF(pawn, P::MoveTimer) - droppedTurnPenalty);
    setScriptValueAt<UObject*>(pawn, sp(ScriptedPawn_ActorAvoiding), nullptr);
    setScriptValueAt<uint8_t>(pawn, sp(ScriptedPawn_NextDirection), 0);
    setScriptValueAt<uint8_t>(pawn, sp(ScriptedPawn_TurnDirection), 0);
    actor::setFlag(pawn, sp(ScriptedPawn_bClearedObstacle), true);
    setF(pawn, sp(ScriptedPawn_ObstacleTimer), 0.0f);
}

// True unless the pawn was destroyed by its own spurts.
bool bleed(UObject& pawn, float dt) {
    const float rate = getF(pawn, sp(ScriptedPawn_BleedRate));
    if (rate <= 0.0f || !actor::flag(pawn, sp(ScriptedPawn_bCanBleed)))
        return true;
    // Faster pawns bleed faster, up to 512 units per second, where the factor reaches 1.
    const float speed = std::sqrt(sizeSquared(scriptValueAt<Vector>(pawn, A::Velocity)));
    const float factor = std::clamp(speed * inverseBleedSpeed, slowestBleedFactor, 1.0f);
    // The interval shrinks as rate and speed grow. A rate of 0.5 at speed 256 gives (0.1 + 0.5) /
    // 0.5 = 1.2 seconds; a rate above 1 shortens it no further.
    const float interval =
        (rate <= 1.0f ? shortestBleedInterval + (1.0f - rate) : shortestBleedInterval) / factor;
    setF(pawn, sp(ScriptedPawn_DropCounter), getF(pawn, sp(ScriptedPawn_DropCounter)) + dt);
    // The counter and pendingKill are read afresh each round because the event runs script, which
    // may change the counter or destroy the pawn.
    for (int spurts = 0; getF(pawn, sp(ScriptedPawn_DropCounter)) >= interval && pawn.pendingKill == 0;
         ++spurts) {
        if (spurts == maxSpurtsPerTick) {
            // Drops the whole intervals still owed and keeps the remainder, so the next tick
            // starts below one interval.
            setF(pawn, sp(ScriptedPawn_DropCounter),
                 std::fmod(getF(pawn, sp(ScriptedPawn_DropCounter)), interval));
            break;
        }
        vm::callEvent(&pawn, spurtBloodEvent);
        setF(pawn, sp(ScriptedPawn_DropCounter), getF(pawn, sp(ScriptedPawn_DropCounter)) - interval);
    }
    // The rate is read again since the spurt events may have changed it. It falls by 1 per clot
    // period: with a period of 10 s, a rate of 0.5 lasts 5 s.
    const float clotted =
        getF(pawn, sp(ScriptedPawn_BleedRate)) - dt / getF(pawn, sp(ScriptedPawn_ClotPeriod));
    if (clotted <= 0.0f) {
        // Without this, the next wound would inherit the time already counted and spurt early.
        setF(pawn, sp(ScriptedPawn_DropCounter), 0.0f);
        setF(pawn, sp(ScriptedPawn_BleedRate), 0.0f);
    } else {
        setF(pawn, sp(ScriptedPawn_BleedRate), clotted);
    }
    return pawn.pendingKill == 0;
}

} // namespace

// Runs disappearance, pivot easing, mood decay, timers, cloak, tactics, fire and bleeding in that
// order. False means the pawn is destroyed, so the rest of its tick must not run; true means it is
// still in play, even if bleeding was skipped.
bool updateScriptedPawn(World& world, UObject* pawn, float dt) {
    UObject& p = *pawn;
    if (actor::flag(p, sp(ScriptedPawn_bDisappear)) &&
        world.timeSeconds - getF(p, A::LastRenderTime) > disappearSeconds) {
        world.destroyActor(pawn);
        return false;
    }

    const float pivotTime = getF(p, sp(ScriptedPawn_PrePivotTime));
    const Vector goal = scriptValueAt<Vector>(p, sp(ScriptedPawn_DesiredPrePivot));
    // Covering dt / pivotTime of the remaining way gives a constant speed, as the time left
    // shrinks too. With 8 units and 1 s left, a dt of 0.25 moves 2 units; the next tick moves 6 *
    // 0.25 / 0.75 = 2 again.
    if (pivotTime > 0.0f && pivotTime > dt) {
        const Vector pivot = scriptValueAt<Vector>(p, A::PrePivot);
        const Vector eased{pivot.x + (goal.x - pivot.x) * dt / pivotTime,
                           pivot.y + (goal.y - pivot.y) * dt / pivotTime,
                           pivot.z + (goal.z - pivot.z) * dt / pivotTime};
        setScriptValueAt<Vector>(p, A::PrePivot, eased);
        setF(p, sp(ScriptedPawn_PrePivotTime), pivotTime - dt);
    } else {
        // Also taken when no easing is under way, so the pivot is set to the desired one on every
        // such tick.
        setScriptValueAt<Vector>(p, A::PrePivot, goal);
        setF(p, sp(ScriptedPawn_PrePivotTime), 0.0f);
    }

    // Decides only about the bleeding at the end; timers, moods and the other effects advance for
    // distant pawns as well.
    const bool visible = !actor::flag(p, sp(ScriptedPawn_bTickVisibleOnly)) ||
                         getF(p, A::DistanceFromPlayer) <= visibleDistance;
    countDown(p, sp(ScriptedPawn_AgitationCheckTimer), dt);

    // Called outside the alliance test because it also counts the agitation timer down, which must
    // go on while no alliance needs decay.
    const float agitationDecay =
        decayAfterTimer(p, sp(ScriptedPawn_AgitationTimer), getF(p, sp(ScriptedPawn_AgitationDecayRate)), dt);
    if (actor::flag(p, sp(ScriptedPawn_bAlliancesChanged)) && agitationDecay > 0.0f)
        decayAlliances(p, agitationDecay);
    const float fearDecay =
        decayAfterTimer(p, sp(ScriptedPawn_FearTimer), getF(p, sp(ScriptedPawn_FearDecayRate)), dt);
    setF(p, sp(ScriptedPawn_FearLevel), std::max(0.0f, getF(p, sp(ScriptedPawn_FearLevel)) - fearDecay));

    updateTimers(p, dt);

    if (actor::flag(p, sp(ScriptedPawn_bHasCloak))) {
        vm::ScriptCall call;
        call.prepareEvent(pawn, enableCloakEvent);
        if (call.isValid()) {
            // Sent each tick with either answer, so the script hears both when health falls to the
            // threshold and when it rises above it.
            call.pushBool(scriptValueAt<int32_t>(p, P::Health) <=
                          scriptValueAt<int32_t>(p, sp(ScriptedPawn_CloakThreshold)));
            call.invoke();
        }
    }
    dropTacticsWhenStalled(p);
    if (actor::flag(p, P::bOnFire)) {
        const float burnt = getF(p, P::burnTimer) + dt;
        setF(p, P::burnTimer, burnt);
        // Sent again on each later tick for as long as the pawn stays on fire with its burn timer
        // at or past the period.
        if (burnt >= getF(p, sp(ScriptedPawn_BurnPeriod)))
            vm::callEvent(pawn, extinguishFireEvent);
    }

    // The cloak and fire events run script that may have destroyed the pawn, so this comes before
    // the visibility test, which would return true.
    if (p.pendingKill != 0)
        return false;
    if (!visible)
        return true;
    return bleed(p, dt);
}

} // namespace hv
