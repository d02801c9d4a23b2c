/*
 * Draws decal randomness from one lazily made generator kept in the world layer state.
 */
#include "world/decals/DecalRandom.h"

#include "vm/system/RandomSource.h"
#include "world/WorldLayerState.h"

namespace hv {

float decalRandom() {
    std::optional<std::mt19937>& shared = worldLayerState().decalRandom;
    // Seeding on every call would repeat one number.
    if (!shared)
        shared.emplace(5150u);
    return vm::unitFloatOf(*shared);
}

void resetDecalRandom() { worldLayerState().decalRandom.reset(); }

} // namespace hv
