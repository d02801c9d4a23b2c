#pragma once

#include <cstdint>

namespace hv {

class UObject;

// The generator behind the reverb probe directions: values uniform over [0, 2^31).
using ReverbRandom = uint32_t (*)();

// The geometry layer's process-wide state, in one record. Everything a build needs beyond it comes in
// the build's context.
struct GeometryState {
    UObject* currentTexture = nullptr;   // the texture the user picked last
    ReverbRandom reverbRandom = nullptr; // null: the platform's generator
};

GeometryState& geometryState();

// Clears the record: no current texture, the platform's reverb generator. The platform generator's
// sequence runs on (it is never seeded here).
void resetGeometryState();

} // namespace hv
