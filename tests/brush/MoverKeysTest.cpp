/*
 * Checks how a mover's keys are kept as offsets from a base placement. The tests write placement
 * fields straight into the actor, call storeMoverKey or selectMoverKey, and read the fields back.
 * Storing at a key other than 0 records the current placement as that key's offset, while storing
 * at key 0 moves the base. Selecting works the base out from where the mover stands, then places
 * the mover at base plus the chosen key.
 */
#include "BrushFixture.h"

#include "brush/MoverKeys.h"
#include "vm/offsets/Offsets.h"

#include <limits>

namespace hv {
namespace {

class MoverKeysTest : public test::BrushFixture {
protected:
    // The keys lie in one array inside the actor, 12 bytes an element, so key 2 starts 24 bytes
    // past KeyPos.
    static Vector keyPos(UObject* m, int k) {
        return get<Vector>(m, offsets::Mover::KeyPos + 12 * static_cast<uint64_t>(k));
    }
    static Rotator keyRot(UObject* m, int k) {
        return get<Rotator>(m, offsets::Mover::KeyRot + 12 * static_cast<uint64_t>(k));
    }
    static Vector location(UObject* m) { return get<Vector>(m, offsets::Actor::Location); }
    static void moveBy(UObject* m, Vector d) { set(m, offsets::Actor::Location, location(m) + d); }
};

TEST_F(MoverKeysTest, KeysAreRecordedRelativeToTheBase) {
    UObject* mover = moverActor();
    set(mover, offsets::Actor::Location, Vector{100, 200, 300});
    // Key 1 still holds a zero offset, so selecting it takes (100, 200, 300) as the base and
    // leaves the mover in place.
    selectMoverKey(*mover, 1);
    EXPECT_EQ(get<uint8_t>(mover, offsets::Mover::KeyNum), 1);
    moveBy(mover, {0, 0, 128});
    set(mover, offsets::Actor::Rotation, Rotator{0, 4096, 0});
    storeMoverKey(*mover);
    EXPECT_EQ(keyPos(mover, 1), (Vector{0, 0, 128}));
    EXPECT_EQ(keyRot(mover, 1).yaw, 4096);
    EXPECT_EQ(location(mover), (Vector{100, 200, 428}));

    selectMoverKey(*mover, 0);
    EXPECT_EQ(location(mover), (Vector{100, 200, 300}));
    EXPECT_EQ(get<Vector>(mover, offsets::Mover::BasePos), (Vector{100, 200, 300}));
    EXPECT_EQ(get<Rotator>(mover, offsets::Actor::Rotation).yaw, 0);
    selectMoverKey(*mover, 1);
    EXPECT_EQ(location(mover), (Vector{100, 200, 428}));
    EXPECT_EQ(get<Rotator>(mover, offsets::Actor::Rotation).yaw, 4096);
    EXPECT_EQ(keyPos(mover, 0), Vector{});
}

TEST_F(MoverKeysTest, MovingAtKeyZeroMovesTheBase) {
    UObject* mover = moverActor();
    set(mover, offsets::Actor::Location, Vector{5, 6, 7});
    // With key 0 current the whole move goes into the base, and the offset stays zero.
    storeMoverKey(*mover);
    EXPECT_EQ(get<Vector>(mover, offsets::Mover::BasePos), (Vector{5, 6, 7}));
    EXPECT_EQ(location(mover), (Vector{5, 6, 7}));

    // Entry 0 is never written; storing at key 0 re-places the mover on it.
    set(mover, offsets::Mover::KeyPos, Vector{1, 0, 0});
    storeMoverKey(*mover);
    EXPECT_EQ(keyPos(mover, 0), (Vector{1, 0, 0}));
    EXPECT_EQ(location(mover), (Vector{6, 6, 7}));
}

TEST_F(MoverKeysTest, AMovedMoverCarriesItsKeys) {
    UObject* mover = moverActor();
    selectMoverKey(*mover, 2);
    moveBy(mover, {64, 0, 0});
    storeMoverKey(*mover);
    // Moved without storing, then switched: the base follows the move and key 2 is reached from it.
    moveBy(mover, {0, 1000, 0});
    // The mover stands at (64, 1000, 0) and key 2 accounts for (64, 0, 0) of that, so the base
    // becomes (0, 1000, 0).
    selectMoverKey(*mover, 0);
    EXPECT_EQ(location(mover), (Vector{0, 1000, 0}));
    selectMoverKey(*mover, 2);
    EXPECT_EQ(location(mover), (Vector{64, 1000, 0}));
}

TEST_F(MoverKeysTest, KeyNumbersAreClamped) {
    const struct {
        int32_t asked;
        uint8_t got;
    } cases[] = {{9, 7}, {-1, 0}, {std::numeric_limits<int32_t>::min(), 0}, {7, 7}};
    for (const auto& c : cases) {
        UObject* mover = moverActor();
        selectMoverKey(*mover, c.asked);
        EXPECT_EQ(get<uint8_t>(mover, offsets::Mover::KeyNum), c.got) << c.asked;
    }
    // A stored key number past 7 stores into key 7.
    UObject* mover = moverActor();
    set<uint8_t>(mover, offsets::Mover::KeyNum, 200);
    set(mover, offsets::Actor::Location, Vector{0, 0, 9});
    // The base is still zero, so the offset stored in key 7 equals the location.
    storeMoverKey(*mover);
    EXPECT_EQ(keyPos(mover, 7), (Vector{0, 0, 9}));
}

TEST_F(MoverKeysTest, RotatorSumsWrapAtTheIntLimits) {
    const int32_t max = std::numeric_limits<int32_t>::max(), min = std::numeric_limits<int32_t>::min();
    UObject* mover = moverActor();
    set(mover, offsets::Actor::Rotation, Rotator{max, min, 0});
    set(mover, offsets::Mover::OldRot, Rotator{-1, 1, 0});
    set(mover, offsets::Mover::KeyRot + 12 * 3, Rotator{1, -1, 0});
    // The base is the rotation minus OldRot, and the new rotation is that base plus key 3. In
    // pitch, max + 1 wraps to min and adding 1 gives min + 1; in yaw, min − 1 wraps to max and
    // adding −1 gives max − 1.
    selectMoverKey(*mover, 3);
    const Rotator base = get<Rotator>(mover, offsets::Mover::BaseRot);
    EXPECT_EQ(base.pitch, min); // max − (−1)
    EXPECT_EQ(base.yaw, max);   // min − 1
    const Rotator r = get<Rotator>(mover, offsets::Actor::Rotation);
    EXPECT_EQ(r.pitch, min + 1);
    EXPECT_EQ(r.yaw, max - 1);
    // Selecting reads the key and leaves its stored offset as it was.
    EXPECT_EQ(keyRot(mover, 3).pitch, 1);
}

} // namespace
} // namespace hv
