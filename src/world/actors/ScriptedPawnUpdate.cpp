// The timers, moods and effects of the game's computer-controlled characters, advanced natively once a
// tick before the rest of their tick.
#include "world/actors/ScriptedPawnUpdate.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "vm/calls/ScriptCall.h"
#include "world/World.h"
#include "world/actors/ActorState.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

using namespace offsets;
namespace A = offsets::Actor;
namespace P = offsets::Pawn;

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
// Keeps the divisor of the spurt interval above zero: a pawn standing still bleeds at a twentieth
// of the full pace.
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
// Stops at zero, so a timer counted down here never turns negative.
void countDown(UObject& pawn, uint64_t offset, float dt) {
    setF(pawn, offset, std::max(0.0f, getF(pawn, offset) - dt));
}

// The part of `dt` that decays at `rate` once the timer at `timerOffset` has run out; the timer is
// counted down on the way.
float decayAfterTimer(UObject& pawn, uint64_t timerOffset, float rate, float dt) {
    const float timer = getF(pawn, timerOffset);
    if (timer <= 0.0f)
        return rate * dt;
    // The timer outlasts or exactly fills this tick, so nothing decays yet.
    if (dt <= timer) {
        setF(pawn, timerOffset, timer - dt);
        return 0.0f;
    }
    setF(pawn, timerOffset, 0.0f);
    // Only the time after the timer ran out counts. With 0.25 s left, a tick of 1 s and a rate of
    // 2, the result is (1 - 0.25) * 1 * 2 = 1.5. dt is above the positive timer here, so the
    // division is sound.
    return (1.0f - timer / dt) * dt * rate;
}

// Lowers the agitation of each temporary alliance that has some; the flag stays set while one had any.
void decayAlliances(UObject& pawn, float decay) {
    // Cleared before the lookups, so a class without the expected properties also stops asking for
    // this walk. An entry of 0.3 lowered by 0.5 ends at 0 yet sets the flag again; the next walk
    // finds nothing left and leaves it off.
    actor::setFlag(pawn, ScriptedPawn::bAlliancesChanged, false);
    const UProperty* alliances = pawn.objectClass->findProperty(alliancesName);
    if (alliances == nullptr || alliances->kind != PropertyKind::Struct || alliances->structType == nullptr)
        return;
    // The array is a script struct, so its fields are found by name and their offsets are relative
    // to one entry.
    const UStruct& entry = *alliances->structType;
    const UProperty* name = entry.findProperty(allianceNameName);
    const UProperty* level = entry.findProperty(agitationLevelName);
    const UProperty* permanent = entry.findProperty(permanentName);
    if (name == nullptr || level == nullptr || permanent == nullptr)
        return;
    const int64_t stride = alliances->elementSize();
    for (int32_t i = 0; i < alliances->arrayDim; ++i) {
        // Entry address first, field offset on top: an array at 400 with a stride of 24 puts entry
        // 2 at 448, and a field at 8 inside it at 456.
        const uint64_t at = static_cast<uint64_t>(alliances->offset + stride * i);
        const uint64_t levelAt = at + static_cast<uint64_t>(level->offset);
        // Permanent alliances keep their agitation, and an entry without a name is an empty slot.
        if (scriptBoolAt(pawn, at + static_cast<uint64_t>(permanent->offset)) ||
            scriptValueAt<Name>(pawn, at + static_cast<uint64_t>(name->offset)).isNone())
            continue;
        const float agitation = getF(pawn, levelAt);
        if (agitation <= 0.0f)
            continue;
        setF(pawn, levelAt, std::max(0.0f, agitation - decay));
        actor::setFlag(pawn, ScriptedPawn::bAlliancesChanged, true);
    }
}

void updateTimers(UObject& pawn, float dt) {
    countDown(pawn, ScriptedPawn::AlarmTimer, dt);
    // WeaponTimer counts up and ReloadTimer counts down while a weapon is held, and both return to
    // 0 without one. Unlike the timers that go through countDown, ReloadTimer may pass below zero.
    const bool armed = actor::ref(pawn, P::Weapon) != nullptr;
    setF(pawn, ScriptedPawn::WeaponTimer, armed ? getF(pawn, ScriptedPawn::WeaponTimer) + dt : 0.0f);
    countDown(pawn, ScriptedPawn::FireTimer, dt);
    countDown(pawn, ScriptedPawn::SpecialTimer, dt);
    setF(pawn, ScriptedPawn::ReloadTimer, armed ? getF(pawn, ScriptedPawn::ReloadTimer) - dt : 0.0f);
    for (const uint64_t timer :
         {ScriptedPawn::AvoidWallTimer, ScriptedPawn::AvoidBumpTimer, ScriptedPawn::ObstacleTimer,
          ScriptedPawn::CloakEMPTimer, ScriptedPawn::TakeHitTimer, ScriptedPawn::CarcassCheckTimer})
        countDown(pawn, timer, dt);
    // A timer already at 0 takes this branch too, so a PotentialEnemyAlliance set without a
    // running timer is wiped at the next update.
    if (const float left = getF(pawn, ScriptedPawn::PotentialEnemyTimer) - dt; left <= 0.0f) {
        setF(pawn, ScriptedPawn::PotentialEnemyTimer, 0.0f);
        setScriptValueAt<Name>(pawn, ScriptedPawn::PotentialEnemyAlliance, Name());
    } else {
        setF(pawn, ScriptedPawn::PotentialEnemyTimer, left);
    }
    for (const uint64_t timer :
         {ScriptedPawn::BeamCheckTimer, ScriptedPawn::FutzTimer, ScriptedPawn::PlayerAgitationTimer})
        countDown(pawn, timer, dt);
    // A negative distress timer is not running.
    if (const float distress = getF(pawn, ScriptedPawn::DistressTimer); distress >= 0.0f) {
        // Counts up from 0; once past FearSustainTime it is set to -1, which keeps it stopped
        // until something writes a value of 0 or more.
        const float next = distress + dt;
        setF(pawn, ScriptedPawn::DistressTimer,
             next > getF(pawn, ScriptedPawn::FearSustainTime) ? -1.0f : next);
    }
}

// Advanced tactics last only while the pawn accelerates, walks and has a turn direction. When one
// of these fails, the whole avoidance state is reset together, so that no half-finished turn is
// left behind.
void dropTacticsWhenStalled(UObject& pawn) {
    if (!actor::flag(pawn, P::bAdvancedTactics))
        return;
    const uint8_t turn = scriptValueAt<uint8_t>(pawn, ScriptedPawn::TurnDirection);
    if (scriptValueAt<Vector>(pawn, A::Acceleration) != Vector{} && actor::physics(pawn) == physicsWalking &&
        turn != 0)
        return;
    actor::setFlag(pawn, P::bAdvancedTactics, false);
    // The cost applies only if a turn was under way, that is, when the pawn stopped accelerating
    // or walking in the middle of it.
    if (turn != 0)
        setF(pawn, P::MoveTimer, getF(pawn, P::MoveTimer) - droppedTurnPenalty);
    setScriptValueAt<UObject*>(pawn, ScriptedPawn::ActorAvoiding, nullptr);
    setScriptValueAt<uint8_t>(pawn, ScriptedPawn::NextDirection, 0);
    setScriptValueAt<uint8_t>(pawn, ScriptedPawn::TurnDirection, 0);
    actor::setFlag(pawn, ScriptedPawn::bClearedObstacle, true);
    setF(pawn, ScriptedPawn::ObstacleTimer, 0.0f);
}

// True unless the pawn was destroyed by its own spurts.
bool bleed(UObject& pawn, float dt) {
    const float rate = getF(pawn, ScriptedPawn::BleedRate);
    if (rate <= 0.0f || !actor::flag(pawn, ScriptedPawn::bCanBleed))
        return true;
    const float speed = std::sqrt(sizeSquared(scriptValueAt<Vector>(pawn, A::Velocity)));
    const float factor = std::clamp(speed * inverseBleedSpeed, slowestBleedFactor, 1.0f);
    // Seconds between spurts. A rate of 0.5 at speed 256 gives (0.1 + 0.5) / 0.5 = 1.2 s; the same
    // pawn standing still gives 0.6 / 0.05 = 12 s. Rates above 1 shorten it no further.
    const float interval =
        (rate <= 1.0f ? shortestBleedInterval + (1.0f - rate) : shortestBleedInterval) / factor;
    setF(pawn, ScriptedPawn::DropCounter, getF(pawn, ScriptedPawn::DropCounter) + dt);
    // The counter and pendingKill are read again each round because the SpurtBlood event may
    // change the counter or destroy the pawn.
    for (int spurts = 0; getF(pawn, ScriptedPawn::DropCounter) >= interval && pawn.pendingKill == 0;
         ++spurts) {
        if (spurts == maxSpurtsPerTick) {
            // Drops the whole intervals still owed and keeps the remainder, so the next tick
            // starts below one interval.
            setF(pawn, ScriptedPawn::DropCounter, std::fmod(getF(pawn, ScriptedPawn::DropCounter), interval));
            break;
        }
        vm::callEvent(&pawn, spurtBloodEvent);
        setF(pawn, ScriptedPawn::DropCounter, getF(pawn, ScriptedPawn::DropCounter) - interval);
    }
    // BleedRate is read afresh, since the events may have changed it. It falls by 1 per ClotPeriod
    // seconds: a rate of 0.5 with a period of 30 dries up after 15 s.
    const float clotted = getF(pawn, ScriptedPawn::BleedRate) - dt / getF(pawn, ScriptedPawn::ClotPeriod);
    if (clotted <= 0.0f) {
        setF(pawn, ScriptedPawn::DropCounter, 0.0f);
        setF(pawn, ScriptedPawn::BleedRate, 0.0f);
    } else {
        setF(pawn, ScriptedPawn::BleedRate, clotted);
    }
    return pawn.pendingKill == 0;
}

} // namespace

// Works in a fixed order: disappearance, pivot easing, decay of agitation and fear, timers, then
// the parts that call script events, with bleeding last. False means the pawn is gone, and
// tickActor then ends its tick without touching it again.
bool updateScriptedPawn(World& world, UObject* pawn, float dt) {
    UObject& p = *pawn;
    // beginPlayActors sets LastRenderTime to -10, so a pawn with bDisappear already counts as
    // unseen for long enough when play starts, until that time is written again.
    if (actor::flag(p, ScriptedPawn::bDisappear) &&
        world.timeSeconds - getF(p, A::LastRenderTime) > disappearSeconds) {
        world.destroyActor(pawn);
        return false;
    }

    const float pivotTime = getF(p, ScriptedPawn::PrePivotTime);
    const Vector goal = scriptValueAt<Vector>(p, ScriptedPawn::DesiredPrePivot);
    // Moves by the share of the remaining time that this tick covers, which makes the motion
    // linear. From 0 to 10 with 1 s left and ticks of 0.25 s, the first step is 10 * 0.25 / 1 =
    // 2.5 and the second 7.5 * 0.25 / 0.75 = 2.5. The last tick takes the other branch and lands
    // exactly on the goal.
    if (pivotTime > 0.0f && pivotTime > dt) {
        const Vector pivot = scriptValueAt<Vector>(p, A::PrePivot);
        const Vector eased{pivot.x + (goal.x - pivot.x) * dt / pivotTime,
                           pivot.y + (goal.y - pivot.y) * dt / pivotTime,
                           pivot.z + (goal.z - pivot.z) * dt / pivotTime};
        setScriptValueAt<Vector>(p, A::PrePivot, eased);
        setF(p, ScriptedPawn::PrePivotTime, pivotTime - dt);
    } else {
        // Also runs when no easing is under way, so PrePivot follows DesiredPrePivot each tick and
        // a value written to PrePivot alone does not last.
        setScriptValueAt<Vector>(p, A::PrePivot, goal);
        setF(p, ScriptedPawn::PrePivotTime, 0.0f);
    }

    const bool visible =
        !actor::flag(p, ScriptedPawn::bTickVisibleOnly) || getF(p, A::DistanceFromPlayer) <= visibleDistance;
    countDown(p, ScriptedPawn::AgitationCheckTimer, dt);

    // Called whether or not alliances changed, because the call is also what counts AgitationTimer
    // down.
    const float agitationDecay =
        decayAfterTimer(p, ScriptedPawn::AgitationTimer, getF(p, ScriptedPawn::AgitationDecayRate), dt);
    if (actor::flag(p, ScriptedPawn::bAlliancesChanged) && agitationDecay > 0.0f)
        decayAlliances(p, agitationDecay);
    const float fearDecay =
        decayAfterTimer(p, ScriptedPawn::FearTimer, getF(p, ScriptedPawn::FearDecayRate), dt);
    setF(p, ScriptedPawn::FearLevel, std::max(0.0f, getF(p, ScriptedPawn::FearLevel) - fearDecay));

    updateTimers(p, dt);

    if (actor::flag(p, ScriptedPawn::bHasCloak)) {
        vm::ScriptCall call;
        call.prepareEvent(pawn, enableCloakEvent);
        if (call.isValid()) {
            // The event is sent each tick with the current answer, true at or below the threshold
            // and false above it, so the script hears about recovery as well.
            call.pushBool(scriptValueAt<int32_t>(p, P::Health) <=
                          scriptValueAt<int32_t>(p, ScriptedPawn::CloakThreshold));
            call.invoke();
        }
    }
    dropTacticsWhenStalled(p);
    if (actor::flag(p, P::bOnFire)) {
        const float burnt = getF(p, P::burnTimer) + dt;
        // Stored before the event so that the script sees the new time. The event repeats each
        // tick while bOnFire stays set and the period is exceeded.
        setF(p, P::burnTimer, burnt);
        if (burnt >= getF(p, ScriptedPawn::BurnPeriod))
            vm::callEvent(pawn, extinguishFireEvent);
    }

    // The cloak and fire events run script that may have destroyed the pawn.
    if (p.pendingKill != 0)
        return false;
    // Far from the player the whole of bleed is skipped, so DropCounter and clotting stand still
    // too and resume when the pawn is near again.
    if (!visible)
        return true;
    return bleed(p, dt);
}

} // namespace hv
