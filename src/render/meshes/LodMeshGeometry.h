#pragma once

#include <cstdint>

namespace hv {

class ULodMesh;

// The mesh pass's detail decision for a level-of-detail mesh: whether detail is reduced, the vertex count
// kept from the last build, and a running transition from transitionStart vertices towards target.
struct LodState {
    const ULodMesh* mesh = nullptr;
    bool active = false;
    int32_t savedCount = 0;
    bool transition = false;
    int32_t transitionStart = 0;
    float target = 0.0f;
};

} // namespace hv
