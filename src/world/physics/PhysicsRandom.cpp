/*
 * Draws single-precision random numbers from a generator held in the world layer's state, which
 * the first draw creates and the reset drops.
 */
#include "world/physics/PhysicsRandom.h"

#include "world/WorldLayerState.h"

#include <cstdint>

namespace hv {

float physicsRandom() {
    std::optional<std::mt19937>& shared = worldLayerState().physicsRandom;
    if (!shared)
        shared.emplace(12345u);
    const auto x = static_cast<uint32_t>((*shared)());
    const float r = static_cast<float>(x) * 0x1p-32f;
    // Outputs close to 2³² round up in the conversion to float, so r can be exactly 1 here.
    return r < 1.0f ? r : 0.99999994f;
}

void resetPhysicsRandom() { worldLayerState().physicsRandom.reset(); }

} // namespace hv
