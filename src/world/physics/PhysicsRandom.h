#pragma once

namespace hv {

// The physics modes' random numbers: x × 2⁻³² in single precision for one 32-bit output x of a Mersenne
// Twister of their own, seeded 12345 on first use, so that a run's sequence is the same every time. A
// result that rounds to 1.0 is given as 0.99999994: the range is [0, 1).
float physicsRandom();

// Forgets the generator: the next draw seeds it afresh. The object system reset runs it.
void resetPhysicsRandom();

} // namespace hv
