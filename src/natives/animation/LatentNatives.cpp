// Latent waits of actors: a native stores its latent action in the actor's state frame, and the poll of
// that action ends the wait once its condition holds.
#include "natives/animation/AnimationHandlers.h"

#include "core/Frame.h"
#include "core/UObject.h"
#include "vm/system/NativeParameters.h"
#include "world/actors/LatentActions.h"
#include "world/animation/ActorAnimation.h"
#include "world/animation/AnimationState.h"

namespace hv::natives {

namespace {

constexpr int32_t waitSecondsLatentAction = 384;
constexpr int32_t finishInterpolationLatentAction = 302;

// Ends on the tick nearest the due time: when less than half a tick is left.
void pollWaitSeconds(UObject* actor, StateFrame& frame, float deltaSeconds) {
    using offsets::Actor::LatentFloat;
    const float left = anim::get(*actor, LatentFloat) - deltaSeconds;
    anim::set(*actor, LatentFloat, left);
    if (0.5f * deltaSeconds > left)
        frame.latentAction = 0;
}

void pollFinishSequence(UObject* actor, StateFrame& frame, float) {
    if (anim::flag(*actor, offsets::Actor::bAnimFinished))
        frame.latentAction = 0;
}

void pollFinishInterpolation(UObject* actor, StateFrame& frame, float) {
    if (!anim::flag(*actor, offsets::Actor::bInterpolating))
        frame.latentAction = 0;
}

} // namespace

void nativeWaitSeconds(UObject* self, Frame& frame, void*) {
    const float seconds = vm::readParameter<float>(frame);
    frame.endParameters();
    anim::set(*self, offsets::Actor::LatentFloat, seconds);
    StateFrame& state = *self->ensureStateFrame();
    state.latentFloat = seconds;
    state.latentAction = waitSecondsLatentAction;
}

void nativeFinishSequence(UObject* self, Frame& frame, void*) {
    using namespace offsets::Actor;
    frame.endParameters();
    UObject& a = *self;
    if (anim::flag(a, bAnimLoop)) {
        // The loop plays to its end once more, then stops.
        anim::setFlag(a, bAnimLoop, false);
        anim::setFlag(a, bAnimFinished, false);
    }
    if (anim::name(a, AnimSequence).isNone() || !anim::isRunning(a) || anim::get(a, AnimFrame) >= anim::get(a, AnimLast))
        return;
    a.ensureStateFrame()->latentAction = finishSequenceLatentAction;
}

void nativeFinishInterpolation(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    self->ensureStateFrame()->latentAction = finishInterpolationLatentAction;
}

void registerLatentPolls() {
    registerLatentPoll(waitSecondsLatentAction, &pollWaitSeconds);
    registerLatentPoll(finishSequenceLatentAction, &pollFinishSequence);
    registerLatentPoll(finishInterpolationLatentAction, &pollFinishInterpolation);
}

} // namespace hv::natives
