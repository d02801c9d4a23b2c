#pragma once

#include "core/NativeFunction.h"

// The natives of coordinate frames and aim, by the file that holds them; the native tables list them by
// number.
namespace hv::natives {

// AimNative.cpp
void nativeRandomAimRotator(UObject* self, Frame& frame, void* result);

// WarpNatives.cpp: 315 moves a location, velocity and rotation into the warp zone's frame, 314 back out.
void nativeWarp(UObject* self, Frame& frame, void* result);
void nativeUnWarp(UObject* self, Frame& frame, void* result);

} // namespace hv::natives
