// The world's frame: the level clock, the distances to the player, the actors in list order with owners
// first, the AI event manager and the clean-up.
#include "world/World.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "vm/VmGlobals.h"
#include "world/TickEvents.h"
#include "world/WorldHooks.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace hv {

namespace {

namespace A = offsets::Actor;
namespace L = offsets::LevelInfo;

// Less scaled time than this is pooled rather than simulated.
constexpr float shortestTick = 0.005f;
// The most time one actor tick may cover; the level clock still takes the whole frame.
constexpr float longestActorDelta = 0.4f;
// Declared with the Input modifier: the player's input axes, which a paused tick zeroes after reading.

std::tm systemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The C calendar counts years from 1900 and months from 0, while the script fields hold plain
// numbers: tm_year 99 and tm_mon 0 are stored as 1999 and 1. The weekday goes in unchanged, with 0
// for Sunday.
void storeClock(UObject& info, const std::tm& local) {
    setScriptValueAt<int32_t>(info, L::Year, local.tm_year + 1900);
    setScriptValueAt<int32_t>(info, L::Month, local.tm_mon + 1);
    setScriptValueAt<int32_t>(info, L::DayOfWeek, local.tm_wday);
    setScriptValueAt<int32_t>(info, L::Day, local.tm_mday);
    setScriptValueAt<int32_t>(info, L::Hour, local.tm_hour);
    setScriptValueAt<int32_t>(info, L::Minute, local.tm_min);
    setScriptValueAt<int32_t>(info, L::Second, local.tm_sec);
}

bool isPaused(const UObject& info) {
    // The block must be known to hold the string before its raw bytes are read as one; a level
    // without it counts as not paused.
    const bool holds = blockHolds<ScriptString>(info, L::Pauser);
    return holds && !reinterpret_cast<const ScriptString*>(info.propertyBlock + L::Pauser)->empty();
}

void zeroInputFloats(UObject& pawn) {
    if (pawn.objectClass == nullptr || pawn.propertyBlock == nullptr)
        return;
    for (const UProperty* property : pawn.objectClass->properties) {
        if (property->kind != PropertyKind::Float || (property->propertyFlags & PropertyFlags::Input) == 0)
            continue;
        // The elements of an array property lie one after another: offset 100 with arrayDim 3
        // clears the floats at 100, 104 and 108.
        for (int32_t i = 0; i < property->arrayDim; ++i)
            setScriptValueAt<float>(
                pawn, static_cast<uint64_t>(property->offset) + uint64_t(i) * sizeof(float), 0.0f);
    }
}

} // namespace

void World::tick(float frameSeconds) {
    // Script started by this tick runs for this world, and each of the returns below gives the
    // previous world back.
    const WorldRunScope run(*this);
    if (levelInfo == nullptr)
        return;
    vm::resetTickCounters();
    UObject& info = *levelInfo;
    const float dilation = scriptValueAt<float>(info, L::TimeDilation);
    // A dilation of zero or less is ignored, and the frame then counts at its real length.
    const float scaled = dilation > 0.0f ? frameSeconds * dilation : frameSeconds;
    const float elapsed = scaled + pendingDelta;
    // With dilation 1 and frames of 0.002 seconds, two frames only grow the pool to 0.004; the
    // third reaches 0.006 and runs one tick with all of it. A pooled frame returns before the
    // parity flip, so it does not count as a tick.
    if (elapsed < shortestTick) {
        pendingDelta = elapsed;
        return;
    }
    pendingDelta = 0.0f;
    timeSeconds += elapsed;
    setScriptValueAt<float>(info, L::TimeSeconds, timeSeconds);
    storeClock(info, localTime ? localTime() : systemLocalTime());
    // After a frame of one second the level clock is a full second ahead, but actors are stepped
    // by 0.4.
    const float delta = std::min(elapsed, longestActorDelta);
    paused = isPaused(info);
    collisionHash.refresh(actors);

    // The distances are stored before the first actor ticks, so they compare positions from the
    // start of the frame. Static actors keep the value they have.
    if (UObject* viewer = player(); actor::live(viewer)) {
        const Vector from = actor::location(*viewer);
        for (UObject* a : actors) {
            if (actor::live(a) && !actor::flag(*a, A::bStatic))
                setScriptValueAt<float>(*a, A::DistanceFromPlayer,
                                        std::sqrt(sizeSquared(actor::location(*a) - from)));
        }
    }

    if (paused) {
        for (uint64_t i = firstTickedIndex; i < actors.size(); ++i) {
            UObject* a = actors[i];
            if (!actor::live(a))
                continue;
            if (actor::isViewingPlayer(*a)) {
                if (inputHook)
                    inputHook(a, delta);
                sendFloatEvent(a, tickEvents::playerInput, delta);
                // The axes are cleared only after the PlayerInput event has had them, so they do
                // not carry over to the next tick.
                zeroInputFloats(*a);
            } else if (actor::flag(*a, A::bAlwaysTick)) {
                tickActor(a, delta);
            }
        }
    } else {
        inTick = true;
        deferred.clear();
        int64_t ticked = 0;
        // The size is read again on each round because a spawn during a tick appends to the list,
        // which would also invalidate iterators.
        for (uint64_t i = firstTickedIndex; i < actors.size(); ++i) {
            if (actor::live(actors[i]))
                ticked += tickActor(actors[i], delta) ? 1 : 0;
        }
        while (!deferred.empty() && ticked > 0) {
            // The list is moved out because ticks in this pass may spawn and append to it again.
            // Those actors wait for the next pass, and the loop ends once a pass ticks nobody.
            const std::vector<UObject*> pass = std::move(deferred);
            deferred.clear();
            ticked = 0;
            for (auto it = pass.rbegin(); it != pass.rend(); ++it) {
                UObject* a = *it;
                // A bTicked flag equal to the parity means the actor has had its turn: with parity
                // 0, a new actor's flag of 1 still asks for a tick.
                if (a->pendingKill == 0 && (actor::flag(*a, A::bTicked) ? 1 : 0) != tickParity)
                    ticked += tickActor(a, delta) ? 1 : 0;
            }
        }
        inTick = false;
        if (!actor::flag(info, L::bPlayersOnly) && worldHooks().tickEventManager != nullptr) {
            if (UObject* manager = actor::ref(info, L::EventManager))
                worldHooks().tickEventManager(manager);
        }
    }

    // The next tick compares bTicked with the other value, so the marks need no clearing between
    // ticks.
    tickParity = 1 - tickParity;
    cleanupIfDestroyed();
}

} // namespace hv
