#pragma once

namespace hv {

// Registers the latent and animation natives of actors and the polls of their latent actions.
void registerAnimationNatives();

} // namespace hv
