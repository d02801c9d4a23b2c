#include "natives/frames/AimScatter.h"
#include "natives/frames/FrameHandlers.h"

#include "vm/system/NativeParameters.h"

namespace hv::natives {

void nativeRandomAimRotator(UObject*, Frame& frame, void* result) {
    const auto baseYaw = vm::readParameter<int32_t>(frame);
    const auto yawAccuracy = vm::readParameter<float>(frame);
    const auto basePitch = vm::readParameter<int32_t>(frame);
    const auto pitchAccuracy = vm::readParameter<float>(frame);
    frame.endParameters();
    // The draws happen whether or not the caller keeps the rotator.
    vm::storeResult(result, randomAimRotator(baseYaw, yawAccuracy, basePitch, pitchAccuracy));
}

} // namespace hv::natives
