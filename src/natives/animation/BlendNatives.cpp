// The blend channels: four slots, each playing or tweening one sequence once, without notifies.
#include "natives/animation/AnimationHandlers.h"

#include "core/Frame.h"
#include "package/resources/MeshRecords.h"
#include "vm/system/NativeParameters.h"
#include "world/animation/AnimationState.h"

namespace hv::natives {

namespace {

constexpr uint32_t blendSlots = 4;

// The sequence a blend native plays in `slot`: none for a slot outside the four or a sequence the mesh
// cannot play.
const MeshSequence* blendSequence(UObject& a, Name sequence, uint32_t slot) {
    // The natives cast a signed script integer to unsigned, so -1 arrives as 4294967295 and this
    // one test rejects negative slots too.
    if (slot >= blendSlots)
        return nullptr;
    return playableSequence(anim::ref(a, offsets::Actor::Mesh), sequence);
}

} // namespace

void nativePlayBlendSequence(UObject* self, Frame& frame, void*) {
    using namespace offsets::Actor;
    const Name sequence = vm::readParameter<Name>(frame);
    const float rate = vm::readOptionalParameter(frame, 1.0f);
    // Left out, this is exactly -1, which selects a mode below and is not a duration.
    const float tweenTime = vm::readOptionalParameter(frame, -1.0f);
    const auto slot = static_cast<uint32_t>(vm::readOptionalParameter<int32_t>(frame, 0));
    frame.endParameters();
    UObject& a = *self;
    // Checked before any slot offset is computed, so a slot out of range never leads to a write
    // outside the four.
    const MeshSequence* found = blendSequence(a, sequence, slot);
    if (found == nullptr)
        return;
    const float n = static_cast<float>(found->numFrames);
    const uint64_t frameAt = anim::blendSlot(BlendAnimFrame, slot);
    const uint64_t rateAt = anim::blendSlot(BlendAnimRate, slot);
    const uint64_t tweenAt = anim::blendSlot(BlendTweenRate, slot);
    const uint64_t oldRateAt = anim::blendSlot(OldBlendAnimRate, slot);
    // Position of the last frame as a fraction of the sequence: 0.9 for 10 frames, and exactly 0
    // for a single frame, which the test below relies on.
    const float last = 1.0f - 1.0f / n;
    anim::setName(a, anim::blendNameSlot(BlendAnimSequence, slot), sequence);
    // Turns frames per second into sequence fractions per second: 10 frames at 15 with a rate of 2
    // give 3.
    anim::set(a, rateAt, rate * found->rate / n);
    anim::set(a, anim::blendSlot(BlendAnimLast, slot), last);
    if (last != 0.0f) {
        if (tweenTime > 0.0f) {
            // For 10 frames and 0.2 seconds the rate is 0.5, which covers the 0.1 from the start
            // at -0.1 up to 0 in 0.2 seconds.
            anim::set(a, tweenAt, 1.0f / (n * tweenTime));
            anim::set(a, frameAt, -1.0f / n);
        } else if (tweenTime == -1.0f) {
            anim::set(a, frameAt, -1.0f / n);
            const float old = anim::get(a, oldRateAt);
            // Tweens at the play rate the slot last stored; if that is not positive, at a rate
            // that takes 0.025 seconds, which is 4 for 10 frames.
            anim::set(a, tweenAt, old > 0.0f ? old : 1.0f / (n * 0.025f));
        } else {
            // Zero, or a negative time other than -1, skips the tween and starts just past the
            // first frame.
            anim::set(a, tweenAt, 0.0f);
            anim::set(a, frameAt, 0.001f);
        }
        // Must follow the default tween above, which still needs the previous sequence's rate.
        anim::set(a, oldRateAt, anim::get(a, rateAt));
    } else {
        // One frame: a pure tween into it.
        anim::set(a, anim::blendSlot(BlendAnimMinRate, slot), 0.0f);
        // Here n is 1, so the frame starts at -1 and the tween lasts tweenTime, or 0.1 seconds
        // when that is not positive, the default -1 included.
        anim::set(a, tweenAt, tweenTime > 0.0f ? 1.0f / tweenTime : 10.0f);
        anim::set(a, frameAt, -1.0f / n);
        // Replaces the play rate set earlier, so the pose holds once reached.
        anim::set(a, rateAt, 0.0f);
        anim::set(a, oldRateAt, 0.0f);
    }
}

void nativeTweenBlendSequence(UObject* self, Frame& frame, void*) {
    using namespace offsets::Actor;
    const Name sequence = vm::readParameter<Name>(frame);
    const float time = vm::readParameter<float>(frame);
    const auto slot = static_cast<uint32_t>(vm::readOptionalParameter<int32_t>(frame, 0));
    frame.endParameters();
    UObject& a = *self;
    const MeshSequence* found = blendSequence(a, sequence, slot);
    if (found == nullptr)
        return;
    const float n = static_cast<float>(found->numFrames);
    anim::setName(a, anim::blendNameSlot(BlendAnimSequence, slot), sequence);
    // Zeroing the old rate as well means a later play with the default tween time falls back to
    // its 0.025 seconds.
    for (const uint64_t zeroed : {BlendAnimLast, BlendAnimMinRate, BlendAnimRate, OldBlendAnimRate})
        anim::set(a, anim::blendSlot(zeroed, slot), 0.0f);
    // For 8 frames and 0.25 seconds the rate is 0.5 and the start -0.125. A time of 0 or less
    // shows the first frame at once.
    anim::set(a, anim::blendSlot(BlendTweenRate, slot), time > 0.0f ? 1.0f / (time * n) : 0.0f);
    anim::set(a, anim::blendSlot(BlendAnimFrame, slot), time > 0.0f ? -1.0f / n : 0.0f);
}

} // namespace hv::natives
