#pragma once

namespace hv {
class UObject;
struct Frame;
} // namespace hv

// The actor natives that trace lines through the world, spawn actors, test sight and make noises.
namespace hv::natives {

void nativeTrace(UObject* self, Frame& frame, void* result);          // 277
void nativeSpawn(UObject* self, Frame& frame, void* result);          // 278
void nativeMakeNoise(UObject* self, Frame& frame, void* result);      // 512
void nativePlayerCanSeeMe(UObject* self, Frame& frame, void* result); // 532
void nativeFastTrace(UObject* self, Frame& frame, void* result);      // 548

} // namespace hv::natives
