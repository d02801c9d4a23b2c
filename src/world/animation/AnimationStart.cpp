// Finding a mesh's sequence and starting a sequence on an actor's main channel.
#include "world/animation/ActorAnimation.h"
#include "world/animation/AnimationState.h"

#include "package/ExportObjects.h"
#include "package/resources/UMesh.h"

namespace hv {

const MeshSequence* playableSequence(UObject* mesh, Name sequence) {
    auto* meshObject = dynamic_cast<UMesh*>(mesh);
    if (meshObject == nullptr)
        return nullptr;
    preloadObject(meshObject);
    const MeshSequence* found = meshObject->findSequence(sequence);
    // A sequence without frames would divide by its frame count.
    return found != nullptr && found->numFrames > 0 ? found : nullptr;
}

bool findMeshSequence(UObject* mesh, Name sequence, AnimSequenceInfo& out) {
    const MeshSequence* found = playableSequence(mesh, sequence);
    if (found == nullptr)
        return false;
    out.group = found->group;
    out.frameCount = found->numFrames;
    out.rate = found->rate;
    out.notifies = found->notifies;
    return true;
}

void setAnimation(UObject* actor, Name sequence, bool loop, float rate, float tweenTime, float minRate) {
    using namespace offsets::Actor;
    if (actor == nullptr)
        return;
    UObject& a = *actor;
    const MeshSequence* found = playableSequence(anim::ref(a, Mesh), sequence);
    if (found == nullptr)
        return;
    const float n = static_cast<float>(found->numFrames);
    const float r = found->rate;
    const Name current = anim::name(a, AnimSequence);

    if (loop && sequence == current && anim::flag(a, bAnimLoop) && !current.isNone() && anim::isRunning(a)) {
        // The same loop again: new rates, and the frame and any tween go on.
        anim::set(a, AnimRate, rate * r / n);
        anim::setFlag(a, bAnimFinished, false);
        anim::set(a, AnimMinRate, minRate != 0.0f ? minRate * r / n : 0.0f);
        anim::set(a, OldAnimRate, anim::get(a, AnimRate));
        return;
    }

    if (current.isNone())
        tweenTime = 0.0f; // nothing to tween out of
    anim::setName(a, AnimSequence, sequence);
    anim::set(a, AnimRate, rate * r / n);
    anim::set(a, AnimLast, 1.0f - 1.0f / n);
    anim::set(a, AnimMinRate, minRate != 0.0f && loop ? minRate * r / n : 0.0f);
    anim::setFlag(a, bAnimNotify, !found->notifies.empty());
    anim::setFlag(a, bAnimFinished, false);
    anim::setFlag(a, bAnimLoop, loop);

    if (anim::get(a, AnimLast) != 0.0f) {
        if (tweenTime > 0.0f) {
            anim::set(a, TweenRate, 1.0f / (n * tweenTime));
            anim::set(a, AnimFrame, -1.0f / n);
        } else if (tweenTime == -1.0f) {
            // Tween at the pace the previous sequence played at.
            anim::set(a, AnimFrame, -1.0f / n);
            const float old = anim::get(a, OldAnimRate);
            float tweenRate = 1.0f / (n * 0.025f);
            if (old > 0.0f)
                tweenRate = old;
            else if (old < 0.0f)
                tweenRate = std::max(-anim::speed(a) * old, 0.5f * anim::get(a, AnimRate));
            anim::set(a, TweenRate, tweenRate);
        } else {
            // Start just after the first frame, without a tween.
            anim::set(a, TweenRate, 0.0f);
            anim::set(a, AnimFrame, loop ? 0.0001f : 0.001f);
        }
        anim::set(a, OldAnimRate, anim::get(a, AnimRate));
    } else {
        // One frame: a pure tween into it.
        anim::set(a, AnimMinRate, 0.0f);
        anim::setFlag(a, bAnimNotify, false);
        anim::set(a, TweenRate, tweenTime > 0.0f ? 1.0f / tweenTime : 10.0f);
        anim::set(a, AnimFrame, -1.0f / n);
        anim::set(a, AnimRate, 0.0f);
        anim::set(a, OldAnimRate, 0.0f);
    }
}

} // namespace hv
