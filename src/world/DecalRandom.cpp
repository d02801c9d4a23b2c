#include "world/DecalRandom.h"

#include "vm/RuntimeStartHooks.h"
#include "vm/system/RandomSource.h"

#include <optional>
#include <random>

namespace hv {

namespace {

std::optional<std::mt19937>& generator() {
    static std::optional<std::mt19937> shared;
    return shared;
}

// The object system reset seeds the generator afresh, so that runs in one process repeat.
[[maybe_unused]] const bool reseededOnReset = (addWorldResetStep(resetDecalRandom), true);

} // namespace

float decalRandom() {
    std::optional<std::mt19937>& shared = generator();
    if (!shared)
        shared.emplace(5150u);
    return vm::unitFloatOf(*shared);
}

void resetDecalRandom() { generator().reset(); }

} // namespace hv
