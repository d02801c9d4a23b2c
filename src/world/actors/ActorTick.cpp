// One actor's tick: owner first, the scripted pawn's update, stasis, animation, the input or tick events,
// latent action and state code, the timer, the life span, physics and a pawn's senses and timers. Every
// step after an event looks again whether the actor is still there.
#include "world/World.h"

#include "vm/calls/ScriptCall.h"
#include "vm/states/States.h"
#include "world/TickEvents.h"
#include "world/WorldHooks.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"
#include "world/actors/LatentActions.h"
#include "world/actors/ScriptedPawnUpdate.h"
#include "world/animation/ActorAnimation.h"
#include "world/physics/PhysicsDispatch.h"

#include <cmath>

namespace hv {

namespace {

namespace A = offsets::Actor;
namespace P = offsets::Pawn;

const Name scriptedPawnClass("ScriptedPawn");

// A life span at or below this has run out.
constexpr float expiredLifeSpan = 0.0001f;
// A pain or speech time below this has run out.
constexpr float expiredPawnTimer = 0.001f;
// Handed to the input hook once the player's tick events are done.
constexpr float inputDoneMarker = -1.0f;
// Roles above this are the local machine's own: such a transient actor in stasis is destroyed.
constexpr uint8_t simulatedProxyRole = 1;

bool actorGone(const UObject* a) {
    return a->pendingKill != 0;
}

// Counts a pawn timer down; below the threshold it stops and its event fires.
void countPawnTimer(UObject& pawn, uint64_t offset, Name event, float delta) {
    const float time = scriptValueAt<float>(pawn, offset);
    if (time <= 0.0f)
        return;
    const float left = time - delta;
    if (left < expiredPawnTimer) {
        setScriptValueAt<float>(pawn, offset, 0.0f);
        vm::callEvent(&pawn, event);
    } else {
        setScriptValueAt<float>(pawn, offset, left);
    }
}

} // namespace

bool World::tickActor(UObject* a, float delta) {
    const WorldRunScope run(*this);
    if (a == nullptr || actorGone(a))
        return true;
    if (UObject* owner = actor::ref(*a, A::Owner);
        actor::live(owner) && (actor::flag(*owner, A::bTicked) ? 1 : 0) != tickParity) {
        deferred.push_back(a);
        return false;
    }
    actor::setFlag(*a, A::bTicked, tickParity != 0);

    if (a->isA(scriptedPawnClass) && !updateScriptedPawn(*this, a, delta))
        return true;
    if (isInStasis(*a)) {
        if (actor::flag(*a, A::bTransient) && scriptValueAt<uint8_t>(*a, A::Role) > simulatedProxyRole)
            destroyActor(a);
        return true;
    }
    animateActor(a, delta);
    if (actorGone(a))
        return true;

    if (actor::isViewingPlayer(*a)) {
        if (inputHook)
            inputHook(a, delta);
        sendFloatEvent(a, tickEvents::playerInput, delta);
        sendFloatEvent(a, tickEvents::playerTick, delta);
        if (inputHook)
            inputHook(a, inputDoneMarker);
    } else {
        if (levelInfo != nullptr && actor::flag(*levelInfo, offsets::LevelInfo::bPlayersOnly))
            return true;
        sendFloatEvent(a, tickEvents::tick, delta);
    }
    if (actorGone(a))
        return true;

    pollLatentAction(a, delta);
    runStateCode(a);
    if (actorGone(a))
        return true;

    if (const float rate = scriptValueAt<float>(*a, A::TimerRate); rate > 0.0f) {
        const float t = scriptValueAt<float>(*a, A::TimerCounter) + delta;
        if (t >= rate) {
            // However many periods passed, the timer fires once.
            setScriptValueAt<float>(*a, A::TimerCounter, t - rate * std::trunc(t / rate));
            if (!actor::flag(*a, A::bTimerLoop))
                setScriptValueAt<float>(*a, A::TimerRate, 0.0f);
            vm::callEvent(a, tickEvents::timer);
            if (actorGone(a))
                return true;
        } else {
            setScriptValueAt<float>(*a, A::TimerCounter, t);
        }
    }

    if (const float span = scriptValueAt<float>(*a, A::LifeSpan); span != 0.0f) {
        const float left = span - delta;
        setScriptValueAt<float>(*a, A::LifeSpan, left);
        if (left <= expiredLifeSpan) {
            vm::callEvent(a, tickEvents::expired);
            destroyActor(a);
            return true;
        }
    }

    if (actor::physics(*a) != 0) {
        performPhysics(a, delta);
        if (actorGone(a))
            return true;
    }

    if (!actor::isPawn(*a))
        return true;
    if (actor::flag(*a, P::bIsPlayer))
        sendFloatEvent(a, tickEvents::updateEyeHeight, delta);
    if (worldHooks().updatePawnSight != nullptr)
        worldHooks().updatePawnSight(a, delta);
    countPawnTimer(*a, P::PainTime, tickEvents::painTimer, delta);
    countPawnTimer(*a, P::SpeechTime, tickEvents::speechTimer, delta);
    return true;
}

} // namespace hv
