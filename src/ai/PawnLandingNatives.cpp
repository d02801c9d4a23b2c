// Waiting for a landing, ending a timed wait, and the velocity of a jump to Destination.
#include "ai/MoveProperties.h"
#include "ai/PawnMovement.h"
#include "ai/PawnNativeHandlers.h"

#include "vm/calls/ScriptCall.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"

namespace hv::pawnnatives {

using namespace moves;
using namespace offsets;
using vm::storeResult;

// 527
void nativeAwaitLanding(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    if (!isPawnObject(self))
        return;
    setF(*self, Actor::LatentFloat, 2.5f);
    if (physicsMode(*self) == modeFalling)
        startLatent(*self, awaitLandingLatent);
}

void pollAwaitLanding(UObject* self, StateFrame& frame, float deltaSeconds) {
    if (physicsMode(*self) != modeFalling) {
        frame.latentAction = 0;
        return;
    }
    const float left = getF(*self, Actor::LatentFloat) - deltaSeconds;
    setF(*self, Actor::LatentFloat, left);
    if (left < 0)
        vm::callEvent(self, Name("LongFall"));
}

// Pawn.StopWaiting: ends a timed wait (native 256) at its next poll; nothing in any other latent action.
void nativeStopWaiting(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    if (self->stateFrame != nullptr && self->stateFrame->latentAction == waitSecondsLatent)
        setF(*self, Actor::LatentFloat, -1.0f);
}

// 523
void nativeJumpVelocity(UObject* self, Frame& frame, void* result) {
    frame.endParameters();
    if (!isPawnObject(self))
        return;
    const Vector launch = velocity(*self);
    storeResult(result, worldOf(frame) != nullptr
                            ? jumpVelocityTo(*self, launch, getV(*self, Pawn::Destination))
                            : launch);
}

} // namespace hv::pawnnatives
