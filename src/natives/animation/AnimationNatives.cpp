// The main channel's animation natives, and the table of every latent and animation native.
#include "natives/animation/AnimationNatives.h"

#include "natives/NativeTables.h"
#include "natives/animation/AnimationHandlers.h"

#include "core/Frame.h"
#include "package/resources/MeshRecords.h"
#include "vm/system/NativeParameters.h"
#include "world/animation/ActorAnimation.h"
#include "world/animation/AnimationState.h"

namespace hv::natives {

namespace {

// Shares setAnimation with nativeLoopSequence; this one passes no looping and a minimum rate of 0,
// since its script call has no such parameter. The reads must keep the order in which the call
// passes its arguments.
void nativePlaySequence(UObject* self, Frame& frame, void*) {
    const Name sequence = vm::readParameter<Name>(frame);
    const float rate = vm::readOptionalParameter(frame, 1.0f);
    const float tweenTime = vm::readOptionalParameter(frame, -1.0f);
    frame.endParameters();
    setAnimation(self, sequence, false, rate, tweenTime, 0.0f);
}

void nativeLoopSequence(UObject* self, Frame& frame, void*) {
    const Name sequence = vm::readParameter<Name>(frame);
    const float rate = vm::readOptionalParameter(frame, 1.0f);
    const float tweenTime = vm::readOptionalParameter(frame, -1.0f);
    const float minRate = vm::readOptionalParameter(frame, 0.0f);
    frame.endParameters();
    setAnimation(self, sequence, true, rate, tweenTime, minRate);
}

void nativeHasSequence(UObject* self, Frame& frame, void* result) {
    const Name sequence = vm::readParameter<Name>(frame);
    frame.endParameters();
    // Only looks the sequence up: nothing starts playing, and a name the mesh cannot play answers
    // false.
    vm::storeResult(result, playableSequence(anim::ref(*self, offsets::Actor::Mesh), sequence) != nullptr);
}

void nativeIsAnimating(UObject* self, Frame& frame, void* result) {
    frame.endParameters();
    const UObject& a = *self;
    // Both tests are needed: an actor with no sequence set answers false even if its channel
    // counts as running.
    vm::storeResult(result, !anim::name(a, offsets::Actor::AnimSequence).isNone() && anim::isRunning(a));
}

void nativeSequenceGroup(UObject* self, Frame& frame, void* result) {
    const Name sequence = vm::readParameter<Name>(frame);
    frame.endParameters();
    const MeshSequence* found = playableSequence(anim::ref(*self, offsets::Actor::Mesh), sequence);
    // A sequence the mesh cannot play yields the None name, the same answer as a playable one
    // whose group is None.
    vm::storeResult(result, found != nullptr ? found->group : Name());
}

// Tweens to the first frame of a sequence over `time` seconds and holds it there.
void nativeTweenToSequence(UObject* self, Frame& frame, void*) {
    using namespace offsets::Actor;
    const Name sequence = vm::readParameter<Name>(frame);
    const float time = vm::readParameter<float>(frame);
    frame.endParameters();
    UObject& a = *self;
    // Looked up before any write, so an unplayable name leaves the current animation as it was.
    const MeshSequence* found = playableSequence(anim::ref(a, Mesh), sequence);
    if (found == nullptr)
        return;
    const float n = static_cast<float>(found->numFrames);
    anim::setName(a, AnimSequence, sequence);
    // With AnimLast and AnimRate at 0 the channel has nothing to play after the tween, which is
    // what holds the pose on the first frame.
    for (const uint64_t zeroed : {AnimLast, AnimMinRate, AnimRate, OldAnimRate})
        anim::set(a, zeroed, 0.0f);
    // A bAnimFinished left set by an earlier sequence would end a FinishSequence wait on its first
    // poll, before the tween is done.
    for (const uint64_t cleared : {bAnimNotify, bAnimFinished, bAnimLoop})
        anim::setFlag(a, cleared, false);
    // With 10 frames and a time of 0.5 the rate is 1 / (0.5 * 10) = 0.2 and the frame starts at
    // -0.1, so reaching 0 takes 0.5 seconds. A time of 0 or less sets both to 0, which puts the
    // actor on the first frame at once.
    anim::set(a, TweenRate, time > 0.0f ? 1.0f / (time * n) : 0.0f);
    anim::set(a, AnimFrame, time > 0.0f ? -1.0f / n : 0.0f);
}

constexpr vm::NumberedNative rows[] = {
    {256, nativeWaitSeconds},
    {259, nativePlaySequence},
    {260, nativeLoopSequence},
    {261, nativeFinishSequence},
    {263, nativeHasSequence},
    {282, nativeIsAnimating},
    {293, nativeSequenceGroup},
    {294, nativeTweenToSequence},
    {301, nativeFinishInterpolation},
    {1010, nativePlayBlendSequence},
    {1012, nativeTweenBlendSequence},
};

} // namespace

// The span points at an array with static storage, so it stays valid for as long as the program
// runs.
std::span<const vm::NumberedNative> animationNatives() { return rows; }

} // namespace hv::natives

namespace hv {

void registerAnimationNatives() {
    // The wait natives only store an action number in the state frame. The polls registered next
    // are what clear it, so the two belong together.
    natives::registerRows(natives::animationNatives(), {});
    natives::registerLatentPolls();
}

} // namespace hv
