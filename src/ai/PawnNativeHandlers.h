#pragma once

// The handlers and polls of the pawn natives, registered by registerPawnNatives.
#include "core/Frame.h"
#include "core/StateFrame.h"
#include "core/UObject.h"
#include "world/EngineClasses.h"
#include "world/actors/ActorState.h"

#include <cstdint>

namespace hv::pawnnatives {

inline constexpr int32_t moveToPointLatent = 501;
inline constexpr int32_t moveToActorLatent = 503;
inline constexpr int32_t strafeToPointLatent = 505;
inline constexpr int32_t strafeFacingLatent = 507;
inline constexpr int32_t turnToPointLatent = 509;
inline constexpr int32_t turnToActorLatent = 511;
inline constexpr int32_t awaitLandingLatent = 528;
// The timed wait of native 256.
inline constexpr int32_t waitSecondsLatent = 384;

// The natives run only on pawns: the properties they touch lie where a pawn's class put them.
inline bool isPawnObject(const UObject* self) { return actor::isOf(self, engineClasses().pawn); }
inline void startLatent(UObject& pawn, int32_t latentAction) { pawn.ensureStateFrame()->latentAction = latentAction; }

// Latent moves and turns (PawnMoveNatives.cpp).
void nativeMoveToPoint(UObject* self, Frame& frame, void* result);
void nativeMoveToActor(UObject* self, Frame& frame, void* result);
void nativeStrafeToPoint(UObject* self, Frame& frame, void* result);
void nativeStrafeFacingActor(UObject* self, Frame& frame, void* result);
void nativeTurnToPoint(UObject* self, Frame& frame, void* result);
void nativeTurnToActor(UObject* self, Frame& frame, void* result);
void pollMoveToPoint(UObject* self, StateFrame& frame, float deltaSeconds);
void pollMoveToActor(UObject* self, StateFrame& frame, float deltaSeconds);
void pollStrafeToPoint(UObject* self, StateFrame& frame, float deltaSeconds);
void pollStrafeFacingActor(UObject* self, StateFrame& frame, float deltaSeconds);
void pollTurnToPoint(UObject* self, StateFrame& frame, float deltaSeconds);
void pollTurnToActor(UObject* self, StateFrame& frame, float deltaSeconds);

// Landing, waiting and jumping (PawnLandingNatives.cpp).
void nativeAwaitLanding(UObject* self, Frame& frame, void* result);
void pollAwaitLanding(UObject* self, StateFrame& frame, float deltaSeconds);
void nativeStopWaiting(UObject* self, Frame& frame, void* result);
void nativeJumpVelocity(UObject* self, Frame& frame, void* result);

// Reach queries (PawnReachNatives.cpp).
void nativeCanReachActor(UObject* self, Frame& frame, void* result);
void nativeCanReachPoint(UObject* self, Frame& frame, void* result);

// Routes and search marks (PawnRouteNatives.cpp).
void nativeRouteToActor(UObject* self, Frame& frame, void* result);
void nativeRouteToPoint(UObject* self, Frame& frame, void* result);
void nativeResetPathMarks(UObject* self, Frame& frame, void* result);
void nativeResetPathMarksOptional(UObject* self, Frame& frame, void* result);
void nativeBestInventoryRoute(UObject* self, Frame& frame, void* result);

// The nodes around a pawn (PawnNodeNatives.cpp).
void nativeReachablePathnodes(UObject* self, Frame& frame, void* result);
void nativeSpreadPathWeights(UObject* self, Frame& frame, void* result);

// Obstacles and terrain (ObstacleNatives.cpp).
void nativeStairPitch(UObject* self, Frame& frame, void* result);
void nativeWallAdjust(UObject* self, Frame& frame, void* result);
void nativeProbeDirection(UObject* self, Frame& frame, void* result);
void nativeRandomBiasedMove(UObject* self, Frame& frame, void* result);

} // namespace hv::pawnnatives
