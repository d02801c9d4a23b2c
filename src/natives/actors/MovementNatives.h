#pragma once

namespace hv {
class UObject;
struct Frame;
} // namespace hv

// The actor natives that move actors, change their collision, physics, owner and base, destroy them and
// answer simple questions of the world: thin adapters over the world's services.
namespace hv::natives {

void nativeSetCollision(UObject* self, Frame& frame, void* result);      // 262
void nativeMove(UObject* self, Frame& frame, void* result);              // 266
void nativeSetLocation(UObject* self, Frame& frame, void* result);       // 267
void nativeSetOwner(UObject* self, Frame& frame, void* result);          // 272
void nativeDestroy(UObject* self, Frame& frame, void* result);           // 279
void nativeSetTimer(UObject* self, Frame& frame, void* result);          // 280
void nativeSetCollisionSize(UObject* self, Frame& frame, void* result);  // 283
void nativeSetBase(UObject* self, Frame& frame, void* result);           // 298
void nativeSetRotation(UObject* self, Frame& frame, void* result);       // 299
void nativeIsOverlapping(UObject* self, Frame& frame, void* result);     // 718
void nativePlayerPawn(UObject* self, Frame& frame, void* result);        // 720
void nativeInStasis(UObject* self, Frame& frame, void* result);          // 721
void nativeTimeSinceRendered(UObject* self, Frame& frame, void* result); // 723
void nativeMeshTexture(UObject* self, Frame& frame, void* result);       // 1013
void nativeMoveSmooth(UObject* self, Frame& frame, void* result);        // 3969
void nativeSetPhysics(UObject* self, Frame& frame, void* result);        // 3970
void nativeAutonomousPhysics(UObject* self, Frame& frame, void* result); // 3971

} // namespace hv::natives
