/*
 * Puts a mover at one of its keys by adding that key's offset to the base pose and writing the sum
 * straight into the actor's Location and Rotation. Restoring a mover takes the same path with its
 * own key number, then zeroes the saved pose.
 */
#include "world/build/MoverKeyPlacement.h"

#include "core/ScriptValues.h"
#include "core/Vector.h"
#include "vm/offsets/Offsets.h"

namespace hv {

namespace {

// Adding as unsigned makes overflow wrap, where signed overflow would be undefined: 2147483647 + 1
// gives -2147483648.
int32_t wrappingSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

void placeMoverAtKey(UObject& mover, uint8_t key) {
    // Clamped before it scales the offsets below, so key 9 reads entry 7 rather than past the
    // arrays.
    const uint64_t k = clampMoverKey(key);
    const Vector base = scriptValueAt<Vector>(mover, offsets::Mover::BasePos);
    const Vector offset = scriptValueAt<Vector>(mover, offsets::Mover::KeyPos + k * sizeof(Vector));
    setScriptValueAt(mover, offsets::Actor::Location, base + offset);

    const Rotator baseRot = scriptValueAt<Rotator>(mover, offsets::Mover::BaseRot);
    const Rotator keyRot = scriptValueAt<Rotator>(mover, offsets::Mover::KeyRot + k * sizeof(Rotator));
    setScriptValueAt(mover, offsets::Actor::Rotation,
                     Rotator{wrappingSum(baseRot.pitch, keyRot.pitch), wrappingSum(baseRot.yaw, keyRot.yaw),
                             wrappingSum(baseRot.roll, keyRot.roll)});
}

void restoreMoverToKeyNum(UObject& mover) {
    placeMoverAtKey(mover, scriptValueAt<uint8_t>(mover, offsets::Mover::KeyNum));
    setScriptValueAt(mover, offsets::Mover::SavedPos, Vector{});
    setScriptValueAt(mover, offsets::Mover::SavedRot, Rotator{});
}

} // namespace hv
