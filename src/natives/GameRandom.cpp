/*
 * Draws the game's random floats from one shared generator, seeded with 4242 on first use and
 * dropped at a world reset, so the same sequence starts over afterwards.
 */
#include "natives/GameRandom.h"

#include "vm/RuntimeStartHooks.h"
#include "vm/system/RandomSource.h"

#include <optional>
#include <random>

namespace hv {

namespace {

std::optional<std::mt19937>& gameGenerator() {
    static std::optional<std::mt19937> shared;
    return shared;
}

[[maybe_unused]] const bool reseededOnReset = (addWorldResetStep([] { gameGenerator().reset(); }), true);

} // namespace

float gameRandomFloat() {
    std::optional<std::mt19937>& shared = gameGenerator();
    if (!shared)
        shared.emplace(4242u);
    return vm::unitFloatOf(*shared);
}

} // namespace hv
