#pragma once

#include <cstdint>

namespace hv {

class UObject;

// Movers have keys 0 to 7; larger key numbers mean key 7.
inline constexpr uint8_t maxMoverKey = 7;
inline uint8_t clampMoverKey(uint8_t key) {
    return key > maxMoverKey ? maxMoverKey : key;
}

// Puts the mover at key `key` (clamped): Location = BasePos + KeyPos[key] and Rotation = BaseRot +
// KeyRot[key], the rotator components added as wrapping 32-bit integers.
void placeMoverAtKey(UObject& mover, uint8_t key);

// Puts the mover back at the key its KeyNum names, with SavedPos and SavedRot zeroed: where a build that
// moved it leaves it.
void restoreMoverToKeyNum(UObject& mover);

} // namespace hv
