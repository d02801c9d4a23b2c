#pragma once

namespace hv {

// Registers the pawn movement, reachability, route and obstacle natives (500-510 even, 517, 518, 520-527,
// 540, 708, 709, 1004, 1020 and Pawn.StopWaiting) and the polls of the latent moves (501-511 odd, 528). Runs
// in the actor natives' registrar, after the AI's.
void registerPawnNatives();

} // namespace hv
