#pragma once

#include "vm/procedural/ProceduralState.h"

#include <cstdint>

namespace hv {

// Builds the heat table from RenderHeat and the spark list from the texture's stored sparks, within
// SparksLimit.
void initFireState(ProceduralState& state);
// Every spark in use acts once; sparks spawned during the pass act in it too.
void runSparks(ProceduralState& state);
// One step: the sparks, the rise pass through the heat table, then the stamp pass while it lasts.
void stepFire(ProceduralState& state);
// Moves the spark one texel with probability |drift| / 128 on each axis.
void jitterSpark(ProceduralState& state, Spark& spark, int driftX, int driftY);
// A jagged line of fading heat from (x0, y0); the extents come in the line code (bit 0 is the sign).
void drawSparkLine(ProceduralState& state, int x0, int y0, int codeX, int codeY, int heat0, int heat1);
// The line code of a signed extent.
uint8_t sparkLineCode(int extent);

// Writes a heat value; positions wrap over the whole field.
inline void drawHeat(ProceduralState& state, int x, int y, uint8_t value) {
    int last = state.width * state.height - 1;
    state.pixels[static_cast<size_t>(((y << state.uBits) + x) & last)] = value;
}

} // namespace hv
