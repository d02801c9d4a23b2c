#pragma once

namespace hv {

// Registers the pawn movement and reachability natives (500-510 even, 520, 521, 523, 527 and
// Pawn.StopWaiting) and the polls of the latent moves (501-511 odd, 528). Runs in the actor natives'
// registrar, after the AI's.
void registerPawnNatives();

} // namespace hv
