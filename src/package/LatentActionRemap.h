#pragma once

#include <cstdint>

namespace hv {

// Save games store the latent action a state frame waits on under the numbers
// of an older native table; this gives the current number.
int32_t remapLatentAction(int32_t stored);

} // namespace hv
