// Natives 524, 526, 708 and 709: the stair pitch, the way past an obstacle and the probes along a
// direction.
#include "ai/ObstacleMoves.h"
#include "ai/PawnNativeHandlers.h"

#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"

namespace hv::pawnnatives {

using namespace offsets;
using vm::readInPlace;
using vm::readParameter;
using vm::storeResult;

namespace {

// The world the probes need: the frame's, holding a level.
World* levelWorld(const Frame& frame) {
    // A world without a level counts as none, which makes the natives that use this return false.
    World* world = worldOf(frame);
    return world != nullptr && world->level != nullptr ? world : nullptr;
}

} // namespace

// 524
void nativeStairPitch(UObject* self, Frame& frame, void* result) {
    const float deltaSeconds = readParameter<float>(frame);
    // The parameters are finished before the checks, so the early returns below also leave the
    // frame past the arguments.
    frame.endParameters();
    if (!isPawnObject(self)) {
        storeResult<int32_t>(result, 0);
        return;
    }
    World* world = worldOf(frame);
    if (world == nullptr) {
        // Without a world there are no stairs to look for, so the pawn's present view pitch goes
        // back unchanged.
        storeResult<int32_t>(result, scriptValueAt<Rotator>(*self, Pawn::ViewRotation).pitch);
        return;
    }
    storeResult<int32_t>(result, stairPitch(*world, *self, deltaSeconds));
}

// 526
void nativeWallAdjust(UObject* self, Frame& frame, void* result) {
    frame.endParameters();
    World* world = levelWorld(frame);
    // The order of the tests matters: the world and the pawn are checked before either is
    // dereferenced for the move.
    storeResult(result, world != nullptr && isPawnObject(self) && wallAdjust(*world, *self));
}

// 708
void nativeProbeDirection(UObject* self, Frame& frame, void* result) {
    const Vector point = readParameter<Vector>(frame);
    const int32_t yaw = readParameter<int32_t>(frame);
    const int32_t pitch = readParameter<int32_t>(frame);
    const float minDistance = readParameter<float>(frame);
    const float maxDistance = readParameter<float>(frame);
    // Read in place, so the probe writes the spot straight into the script's variable. The other
    // parameters are taken as values.
    Vector* spot = readInPlace<Vector>(frame);
    frame.endParameters();
    World* world = levelWorld(frame);
    // When the world or pawn test fails, the probe does not run and the script's spot keeps its
    // old value.
    storeResult(result, world != nullptr && isPawnObject(self) &&
                            probeAlong(*world, *self, point, yaw, pitch, *spot, minDistance, maxDistance));
}

// 709
void nativeRandomBiasedMove(UObject* self, Frame& frame, void* result) {
    // The reads follow the order of the script's arguments, and each one advances the frame.
    // Swapping two of them would put values into the wrong members.
    BiasedMove move{};
    move.minDistance = readParameter<float>(frame);
    move.maxDistance = readParameter<float>(frame);
    move.a = readParameter<int32_t>(frame);
    move.b = readParameter<float>(frame);
    move.c = readParameter<int32_t>(frame);
    move.d = readParameter<float>(frame);
    move.tries = readParameter<int32_t>(frame);
    move.fraction = readParameter<float>(frame);
    Vector* spot = readInPlace<Vector>(frame);
    frame.endParameters();
    World* world = levelWorld(frame);
    // As in the probe above, the spot is not written when there is no level or the object is no
    // pawn.
    storeResult(result, world != nullptr && isPawnObject(self) && randomBiasedMove(*world, *self, move, *spot));
}

} // namespace hv::pawnnatives
