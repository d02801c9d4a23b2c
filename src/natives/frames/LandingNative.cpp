/*
 * Gathers script parameters, with the actor's own state behind many of the defaults, into a
 * LandingQuery, runs predictLanding on it and returns the seconds, with the resting point written
 * to the caller's vector.
 */
#include "natives/frames/FrameHandlers.h"
#include "natives/frames/LandingPrediction.h"

#include "vm/system/NativeParameters.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

#include <algorithm>
#include <cmath>

namespace hv::natives {

void nativePredictLanding(UObject* self, Frame& frame, void* result) {
    using namespace offsets::Actor;
    Vector* rest = vm::readInPlace<Vector>(frame);
    LandingQuery q;
    q.velocity = vm::readOptionalParameter<Vector>(frame, scriptValueAt<Vector>(*self, Velocity));
    q.start = vm::readOptionalParameter<Vector>(frame, actor::location(*self));
    q.collide = vm::readOptionalParameter<bool>(frame, actor::flag(*self, bCollideActors));
    q.extent = vm::readOptionalParameter<Vector>(frame, actor::cylinderExtent(*self));
    q.maxTime = vm::readOptionalParameter<float>(frame, 5.0f);
    q.elasticity = vm::readOptionalParameter<float>(frame, 0.9f);
    q.bounce = vm::readOptionalParameter<bool>(frame, actor::flag(*self, bBounce));
    q.stopSpeed = vm::readOptionalParameter<float>(frame, 60.0f);
    // A step that is not a number falls to the smallest.
    const float step = vm::readOptionalParameter<float>(frame, 0.05f);
    // std::clamp would let a NaN through, since its comparisons are all false, so that is tested
    // first; a step of 0 becomes 0.005 and 3 becomes 1.
    q.step = std::isnan(step) ? 0.005f : std::clamp(step, 0.005f, 1.0f);
    frame.endParameters();

    // Without a world the caller gets 0 seconds and the start, the same answer as a failed
    // prediction.
    float seconds = 0.0f;
    if (World* world = worldOf(frame))
        seconds = predictLanding(*world, self, q, *rest);
    else
        *rest = q.start;
    vm::storeResult(result, seconds);
}

} // namespace hv::natives
