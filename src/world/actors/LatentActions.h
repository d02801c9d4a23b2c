#pragma once

#include "core/StateFrame.h"

#include <cstdint>

namespace hv {

class UObject;

// Ends a latent wait by setting the frame's latent action to 0 once its condition holds; run once per actor
// tick while the wait lasts.
using LatentPoll = void (*)(UObject* actor, StateFrame& frame, float deltaSeconds);

// Stores (or replaces) the poll of a latent action number. The registrars fill the table at start-up; the
// object system reset empties it.
void registerLatentPoll(int32_t latentAction, LatentPoll poll);

// Runs the poll of the actor's latent action; a number with no poll ends at once, so that it cannot hold
// the state code forever. Nothing without a state frame or a latent action.
void pollLatentAction(UObject* actor, float deltaSeconds);

} // namespace hv
