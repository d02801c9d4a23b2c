#pragma once

namespace hv {

// Super-field, outer and nesting chains come from package files, so they may loop or run absurdly deep.
// Every walk along such a chain stops after this many steps.
inline constexpr int maxChainSteps = 128;

} // namespace hv
