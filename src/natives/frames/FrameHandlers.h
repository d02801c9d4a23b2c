#pragma once

#include "core/NativeFunction.h"

// The natives of coordinate frames, aim, bounds and landing, by the file that holds them; the native
// tables list them by number.
namespace hv::natives {

// AimNative.cpp
void nativeRandomAimRotator(UObject* self, Frame& frame, void* result);

// WarpNatives.cpp: 315 moves a location, velocity and rotation into the warp zone's frame, 314 back out.
void nativeWarp(UObject* self, Frame& frame, void* result);
void nativeUnWarp(UObject* self, Frame& frame, void* result);

// BoundsNative.cpp: 724, the world box of the actor's brush, mesh or collision cylinder.
void nativeActorBounds(UObject* self, Frame& frame, void* result);

// LandingNative.cpp: 722, where a thrown box comes to rest and after how many seconds.
void nativePredictLanding(UObject* self, Frame& frame, void* result);

} // namespace hv::natives
