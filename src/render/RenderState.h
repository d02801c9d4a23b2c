#pragma once

#include <cmath>
#include <unordered_set>

namespace hv {

class UObject;

// The render layer's process-wide state, in one record that resetRenderState clears, with the light noise
// tables (render/lighting/LightTables.h), which the reset restarts.
struct RenderState {
    // All strobe lights share one toggle that flips once for every new time value.
    bool strobeDark = false;
    float strobeTime = NAN;
    // Textures already reported broken, told once per process; keyed by address, which a later object may
    // reuse.
    std::unordered_set<const UObject*> reportedTextures;
};

RenderState& renderState();

// The record and the light noise back to their state before the first frame. The runtime reset runs it
// (the render layer adds it to the layer resets).
void resetRenderState();

} // namespace hv
