#pragma once

#include "core/Frame.h"

#include <cstdint>

namespace hv {

class UState;

// An object's state: the frame that runs its state code, followed by what the state machinery keeps.
// Owned by the object through UObject::stateFrame.
struct StateFrame : Frame {
    UState* state = nullptr;     // the current state; null when the object is in none
    int32_t latentAction = 0;    // the latent action the state code waits for; 0 when none
    float latentFloat = 0.0f;    // the latent action's own value (the seconds of a timed wait)
    uint64_t disabledProbes = 0; // bit i disables probe event i for this object
    uint8_t running = 0;
    uint8_t inEndState = 0;
    uint8_t stateChanged = 0;
};

} // namespace hv
