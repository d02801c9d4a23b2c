/*
 * Converts between a mover's placement in the editor and its base and key offsets, working on the
 * object's fields by byte offset. OldPos and OldRot hold the offsets of the key in use, so the
 * placement less these gives the base. Selecting a key relies on that, then ends by storing the
 * key it chose.
 */
#include "brush/MoverKeys.h"

#include "core/IntMath.h"
#include "core/ScriptValues.h"
#include "core/Vector.h"
#include "core/VectorMath.h"
#include "vm/offsets/Offsets.h"

namespace hv {

namespace {

constexpr int32_t lastKey = 7;

uint64_t keyPosOffset(int32_t key) {
    // Entries lie one after another, so key 2 starts two vectors past the first.
    return offsets::Mover::KeyPos + static_cast<uint64_t>(key) * sizeof(Vector);
}
uint64_t keyRotOffset(int32_t key) {
    return offsets::Mover::KeyRot + static_cast<uint64_t>(key) * sizeof(Rotator);
}

template <class T> T get(const UObject& mover, uint64_t offset) {
    return scriptValueAt<T>(mover, offset);
}
template <class T> void put(UObject& mover, uint64_t offset, const T& value) {
    setScriptValueAt(mover, offset, value);
}

} // namespace

void storeMoverKey(UObject& mover) {
    const int32_t key = intMin(get<uint8_t>(mover, offsets::Mover::KeyNum), lastKey);
    const Vector location = get<Vector>(mover, offsets::Actor::Location);
    const Rotator rotation = get<Rotator>(mover, offsets::Actor::Rotation);
    if (key == 0) {
        put(mover, offsets::Mover::BasePos, location - get<Vector>(mover, offsets::Mover::OldPos));
        put(mover, offsets::Mover::BaseRot,
            subtractRotators(rotation, get<Rotator>(mover, offsets::Mover::OldRot)));
    } else {
        // With a base x of 100 and the mover at 164, the key's x offset becomes 64, and OldPos
        // takes the same value.
        const Vector keyPos = location - get<Vector>(mover, offsets::Mover::BasePos);
        const Rotator keyRot = subtractRotators(rotation, get<Rotator>(mover, offsets::Mover::BaseRot));
        put(mover, keyPosOffset(key), keyPos);
        put(mover, keyRotOffset(key), keyRot);
        put(mover, offsets::Mover::OldPos, keyPos);
        put(mover, offsets::Mover::OldRot, keyRot);
    }
    // Writes the float sum itself, so Location agrees exactly with base plus key even where the
    // subtraction rounded.
    put(mover, offsets::Actor::Location,
        get<Vector>(mover, offsets::Mover::BasePos) + get<Vector>(mover, keyPosOffset(key)));
}

void selectMoverKey(UObject& mover, int32_t key) {
    const int32_t k = intClamp(key, 0, lastKey);
    // Must precede the closing storeMoverKey, which takes its key from this field.
    put(mover, offsets::Mover::KeyNum, static_cast<uint8_t>(k));
    // Uses the previous key's offsets, so it has to run before OldPos and OldRot are replaced: a
    // mover at 174 with an old offset of 64 has its base at 110.
    const Vector basePos =
        get<Vector>(mover, offsets::Actor::Location) - get<Vector>(mover, offsets::Mover::OldPos);
    const Rotator baseRot = subtractRotators(get<Rotator>(mover, offsets::Actor::Rotation),
                                             get<Rotator>(mover, offsets::Mover::OldRot));
    const Vector oldPos = get<Vector>(mover, keyPosOffset(k));
    const Rotator oldRot = get<Rotator>(mover, keyRotOffset(k));
    put(mover, offsets::Mover::BasePos, basePos);
    put(mover, offsets::Mover::BaseRot, baseRot);
    put(mover, offsets::Mover::OldPos, oldPos);
    put(mover, offsets::Mover::OldRot, oldRot);
    put(mover, offsets::Actor::Location, basePos + oldPos);
    put(mover, offsets::Actor::Rotation, addRotators(baseRot, oldRot));
    storeMoverKey(mover);
}

} // namespace hv
