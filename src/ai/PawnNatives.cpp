// The pawn natives' registrar: the rows of the natives built here and the polls of the latent moves.
#include "ai/PawnNatives.h"

#include "ai/PawnNativeHandlers.h"

#include "vm/natives/NativeRegistry.h"
#include "vm/system/NativeTable.h"
#include "world/actors/LatentActions.h"

namespace hv {

namespace {

using namespace pawnnatives;

// The six latent natives from 500 to 510, and 527, have latent constants one above their own
// number: 500 goes with moveToPointLatent, 501, and 527 with awaitLandingLatent, 528. Row order
// carries no meaning, since each row goes to the registry with its own number.
constexpr vm::NumberedNative pawnNatives[] = {
    {500, &nativeMoveToPoint},      {502, &nativeMoveToActor},   {504, &nativeStrafeToPoint},
    {506, &nativeStrafeFacingActor}, {508, &nativeTurnToPoint},   {510, &nativeTurnToActor},
    {520, &nativeCanReachActor},    {521, &nativeCanReachPoint}, {523, &nativeJumpVelocity},
    {527, &nativeAwaitLanding},     {517, &nativeRouteToActor},  {518, &nativeRouteToPoint},
    {522, &nativeResetPathMarks},   {525, &nativeResetPathMarksOptional}, {1004, &nativeReachablePathnodes},
    {1020, &nativeSpreadPathWeights}, {540, &nativeBestInventoryRoute},
    {524, &nativeStairPitch},       {526, &nativeWallAdjust},    {708, &nativeProbeDirection},
    {709, &nativeRandomBiasedMove},
};

// This native is bound by class and function name and has no number, so a rename on the script
// side has to be repeated here.
constexpr vm::NamedNative pawnNamedNatives[] = {{"Pawn", "StopWaiting", &nativeStopWaiting}};

struct PollRow {
    int32_t latentAction;
    LatentPoll poll;
};

// The keys are the same constants that serve as latentAction values for startLatent, so native,
// constant and poll have to change together. waitSecondsLatent, 384, gets no poll from this table.
constexpr PollRow pawnPolls[] = {
    {moveToPointLatent, &pollMoveToPoint},     {moveToActorLatent, &pollMoveToActor},
    {strafeToPointLatent, &pollStrafeToPoint}, {strafeFacingLatent, &pollStrafeFacingActor},
    {turnToPointLatent, &pollTurnToPoint},     {turnToActorLatent, &pollTurnToActor},
    {awaitLandingLatent, &pollAwaitLanding},
};

} // namespace

void registerPawnNatives() {
    for (const vm::NumberedNative& row : pawnNatives)
        registerNative(row.number, row.function);
    for (const vm::NamedNative& row : pawnNamedNatives)
        registerNativeByName(row.className, row.functionName, row.function);
    for (const PollRow& row : pawnPolls)
        registerLatentPoll(row.latentAction, row.poll);
}

} // namespace hv
