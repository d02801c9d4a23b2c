#pragma once

#include "core/NativeFunction.h"

// The latent and animation natives, by the file that holds them; AnimationNatives.cpp lists them by number.
namespace hv::natives {

// LatentNatives.cpp
void nativeWaitSeconds(UObject* self, Frame& frame, void* result);
void nativeFinishSequence(UObject* self, Frame& frame, void* result);
void nativeFinishInterpolation(UObject* self, Frame& frame, void* result);
void registerLatentPolls();

// BlendNatives.cpp
void nativePlayBlendSequence(UObject* self, Frame& frame, void* result);
void nativeTweenBlendSequence(UObject* self, Frame& frame, void* result);

} // namespace hv::natives
