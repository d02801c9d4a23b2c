#pragma once

namespace hv {

// The random orientations of decals: x × 2⁻³² in single precision for one 32-bit output x of a Mersenne
// Twister of their own, seeded 5150 on first use, 1.0 given as 0.99999994, so that the same decals turn
// the same way in every run.
float decalRandom();

// Forgets the generator: the next draw seeds it afresh. The object system reset runs it.
void resetDecalRandom();

} // namespace hv
