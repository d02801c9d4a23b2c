#pragma once

#include "vm/procedural/ProceduralState.h"

namespace hv {

// Set-ups, run by initProceduralState for valid states.
void initWaveState(ProceduralState& state);
void initWetState(ProceduralState& state);
void initIceState(ProceduralState& state);

// Applies every drop once to the field.
void runDrops(ProceduralState& state);
// The drops, one pass of the wave equation over half the rows, and the shading into 2 x 2 pixel blocks.
void rippleStep(ProceduralState& state);

void stepWave(ProceduralState& state);
// The ripple, then the source displaced by the shaded values.
void stepWet(ProceduralState& state);
// One fixed step of 1/120 s, when the ice has both a source and a glass.
void stepIce(ProceduralState& state);
// The pass of real-time ice (TimeMethod not 0), with the elapsed time.
void realTimeIcePass(ProceduralState& state, float dt);

} // namespace hv
