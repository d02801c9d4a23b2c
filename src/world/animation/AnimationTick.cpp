// Advancing an actor's animation by one tick: the blend channels, then the main channel's steps.
#include "world/animation/ActorAnimation.h"
#include "world/animation/AnimationState.h"

#include "package/resources/MeshRecords.h"
#include "vm/calls/ScriptCall.h"

#include <cmath>

namespace hv {

namespace {

// A step that ends part-way through the tick passes on the share of its time beyond the point it
// stopped at. A step that moved nothing (rate 0 at a frame past the end) or an infinite rate leaves no
// time that can be shared out: the rest of the tick is dropped rather than turned into an endless or NaN
// position.
float timeLeft(float t, float beyond, float span) {
    if (span == 0.0f)
        return 0.0f;
    const float left = t * beyond / span;
    return std::isfinite(left) ? left : 0.0f;
}

void advanceBlendChannels(UObject& a, float d) {
    using namespace offsets::Actor;
    for (uint32_t k = 0; k < 4; ++k) {
        if (anim::name(a, anim::blendNameSlot(BlendAnimSequence, k)).isNone())
            continue;
        const uint64_t frameAt = anim::blendSlot(BlendAnimFrame, k);
        const uint64_t rateAt = anim::blendSlot(BlendAnimRate, k);
        float frame = anim::get(a, frameAt);
        if (frame < 0.0f) {
            frame += d * anim::get(a, anim::blendSlot(BlendTweenRate, k));
            anim::set(a, frameAt, frame >= 0.0f ? 0.0f : frame);
            continue;
        }
        const float rate = anim::get(a, rateAt);
        const float last = anim::get(a, anim::blendSlot(BlendAnimLast, k));
        if (rate == 0.0f || frame >= last)
            continue;
        frame += anim::effectiveRate(a, rate, anim::get(a, anim::blendSlot(BlendAnimMinRate, k))) * d;
        if (frame >= last) {
            frame = last;
            anim::set(a, rateAt, 0.0f);
        }
        anim::set(a, frameAt, frame);
    }
}

// The notify crossed in (f0, f1] with the smallest time, the first listed of equal ones; null when none.
const SequenceNotify* firstNotifyCrossed(const MeshSequence& sequence, float f0, float f1) {
    const SequenceNotify* first = nullptr;
    for (const SequenceNotify& notify : sequence.notifies) {
        if (notify.time > f0 && notify.time <= f1 && (first == nullptr || notify.time < first->time))
            first = &notify;
    }
    return first;
}

// Calls the notify function, the state's version first; nothing when the actor has none.
void callNotify(UObject& a, Name function) {
    UFunction* found = vm::findFunction(&a, function, false);
    if (found == nullptr)
        return;
    vm::ScriptCall call;
    call.prepareFunction(&a, found);
    call.invoke();
}

void sendAnimEnd(UObject& a) {
    vm::callEvent(&a, Name("AnimEnd"));
}

bool waitsForTheEnd(const UObject& a) {
    return a.stateFrame && a.stateFrame->latentAction == finishSequenceLatentAction;
}

} // namespace

void animateActor(UObject* actor, float deltaSeconds) {
    using namespace offsets::Actor;
    if (actor == nullptr)
        return;
    UObject& a = *actor;
    advanceBlendChannels(a, deltaSeconds);

    float t = deltaSeconds;
    for (int step = 0; step < 4 && !anim::name(a, AnimSequence).isNone(); ++step) {
        const float f0 = anim::get(a, AnimFrame);
        if (anim::activeRate(a) == 0.0f || t <= 0.0f)
            break;
        if (f0 < 0.0f) {
            const float g = f0 + t * anim::get(a, TweenRate);
            if (g < 0.0f) {
                anim::set(a, AnimFrame, g);
                break;
            }
            anim::set(a, AnimFrame, 0.0f);
            if (anim::get(a, AnimRate) == 0.0f) {
                // A pure tween has reached its frame.
                anim::setFlag(a, bAnimFinished, true);
                sendAnimEnd(a);
            }
            t = timeLeft(t, g, g - f0);
        } else {
            const float f1 = f0 + anim::effectiveRate(a, anim::get(a, AnimRate), anim::get(a, AnimMinRate)) * t;
            anim::set(a, AnimFrame, f1);
            const MeshSequence* sequence =
                anim::flag(a, bAnimNotify) ? playableSequence(anim::ref(a, Mesh), anim::name(a, AnimSequence))
                                           : nullptr;
            if (const SequenceNotify* notify = sequence ? firstNotifyCrossed(*sequence, f0, f1) : nullptr) {
                const float time = notify->time;
                anim::set(a, AnimFrame, time);
                callNotify(a, notify->function);
                if (a.pendingKill)
                    break;
                t = timeLeft(t, f1 - time, f1 - f0);
                continue;
            }
            const float last = anim::get(a, AnimLast);
            if (f1 < last)
                break;
            if (anim::flag(a, bAnimLoop)) {
                if (f1 < 1.0f) {
                    // Between the last frame and the first: the rest of the tick is dropped.
                    t = 0.0f;
                } else {
                    anim::set(a, AnimFrame, 0.0f);
                    t = timeLeft(t, f1 - 1.0f, f1 - f0);
                }
                if (last > f0) {
                    if (waitsForTheEnd(a))
                        anim::setFlag(a, bAnimFinished, true);
                    sendAnimEnd(a);
                }
            } else {
                anim::set(a, AnimFrame, last);
                anim::setFlag(a, bAnimFinished, true);
                anim::set(a, AnimRate, 0.0f);
                t = timeLeft(t, f1 - last, f1 - f0);
                sendAnimEnd(a);
            }
        }
        if (a.pendingKill)
            break;
    }
}

} // namespace hv
