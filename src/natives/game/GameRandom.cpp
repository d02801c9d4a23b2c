/*
 * Draws floats from one generator kept in the natives' shared state, so callers advance a single
 * sequence.
 */
#include "natives/game/GameRandom.h"

#include "natives/NativesState.h"
#include "vm/system/RandomSource.h"

namespace hv {

float gameRandomFloat() {
    std::optional<std::mt19937>& shared = nativesState().gameRandom;
    if (!shared)
        shared.emplace(4242u);
    return vm::unitFloatOf(*shared);
}

} // namespace hv
