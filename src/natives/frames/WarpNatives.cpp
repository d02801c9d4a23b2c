/*
 * Carries a location, velocity and rotation into or out of a warp zone's frame, overwriting the
 * caller's variables. Both natives read the frame from the zone object and share warpTransform;
 * the way out passes the transposed frame, which reverses the way in. The frame is copied before
 * the parameters are read.
 */
#include "natives/frames/FrameHandlers.h"
#include "natives/frames/RotationFrames.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"

namespace hv::natives {

namespace {

// The warp zone's frame: origin, then the three axes, twelve floats in a row.
Coords warpCoords(const UObject& zone) {
    const uint64_t at = offsets::WarpZoneInfo::WarpCoords;
    constexpr uint64_t stride = sizeof(Vector);
    Coords f;
    f.origin = scriptValueAt<Vector>(zone, at);
    f.xAxis = scriptValueAt<Vector>(zone, at + stride);
    f.yAxis = scriptValueAt<Vector>(zone, at + 2 * stride);
    f.zAxis = scriptValueAt<Vector>(zone, at + 3 * stride);
    return f;
}

// Moves the caller's location, velocity and rotation into `f`.
void warpTransform(Frame& frame, const Coords& f) {
    Vector* location = vm::readInPlace<Vector>(frame);
    Vector* velocity = vm::readInPlace<Vector>(frame);
    Rotator* rotation = vm::readInPlace<Rotator>(frame);
    // A location has the origin subtracted before it is turned, while a velocity is only turned:
    // with unturned axes and origin (100, 0, 0), location (110, 0, 0) becomes (10, 0, 0) and the
    // velocity stays.
    frame.endParameters();
    *location = transformVector(*location - f.origin, f);
    *velocity = transformVector(*velocity, f);
    *rotation = frameToRotator(frameWithRotation(Coords{}, *rotation).transformBy(f));
}

} // namespace

void nativeUnWarp(UObject* self, Frame& frame, void*) {
    warpTransform(frame, warpCoords(*self).transposed());
}

void nativeWarp(UObject* self, Frame& frame, void*) {
    warpTransform(frame, warpCoords(*self));
}

} // namespace hv::natives
