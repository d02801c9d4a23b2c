#pragma once

namespace hv {

// The game natives' own random source: a Mersenne Twister seeded 4242 on first use (again after an object
// system reset, so that runs in one process repeat). One 32-bit draw scaled by 2^-32, in [0, 1): a draw
// that rounds to 1.0 in float gives the largest float below it.
float gameRandomFloat();

} // namespace hv
