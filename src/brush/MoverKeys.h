#pragma once

#include <cstdint>

namespace hv {

class UObject;

// A mover sits at BasePos + KeyPos[key] with rotation BaseRot + KeyRot[key]; these two keep the editor's
// placement in that relation. Entry 0 of KeyPos and KeyRot is never written. Rotator sums wrap modulo 2^32.

// Records the current placement into the current key (KeyNum, above 7 counts as 7): at key 0 the base
// moves, at keys 1..7 the key's offsets; then Location is re-placed from the base and the key.
void storeMoverKey(UObject& mover);

// Makes `key` (clamped to 0..7) current: rebases from the current placement, so a mover moved since its
// key was placed takes its whole key set along, then places the mover at the key and stores it.
void selectMoverKey(UObject& mover, int32_t key);

} // namespace hv
