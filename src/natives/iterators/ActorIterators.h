#pragma once

namespace hv {
class UObject;
struct Frame;
} // namespace hv

// The iterator natives of actors: each reads its parameters, then runs the caller's foreach loop over the
// actors it yields.
namespace hv::natives {

void nativeAllActors(UObject* self, Frame& frame, void* result);              // 304
void nativeChildActors(UObject* self, Frame& frame, void* result);            // 305
void nativeBasedActors(UObject* self, Frame& frame, void* result);            // 306
void nativeTouchingActors(UObject* self, Frame& frame, void* result);         // 307
void nativeTraceActors(UObject* self, Frame& frame, void* result);            // 309
void nativeRadiusActors(UObject* self, Frame& frame, void* result);           // 310
void nativeVisibleActors(UObject* self, Frame& frame, void* result);          // 311
void nativeVisibleCollidingActors(UObject* self, Frame& frame, void* result); // 312
void nativeTraceTexture(UObject* self, Frame& frame, void* result);           // 1000
void nativeCycleActors(UObject* self, Frame& frame, void* result);            // 1002
void nativeTraceVisibleActors(UObject* self, Frame& frame, void* result);     // 1003

} // namespace hv::natives
