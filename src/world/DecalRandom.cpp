#include "world/DecalRandom.h"

#include "vm/RuntimeStartHooks.h"

#include <cstdint>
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
    const auto x = static_cast<uint32_t>((*shared)());
    const float r = static_cast<float>(x) * 0x1p-32f;
    return r < 1.0f ? r : 0.99999994f;
}

void resetDecalRandom() { generator().reset(); }

} // namespace hv
