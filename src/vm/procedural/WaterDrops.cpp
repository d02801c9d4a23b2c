/*
 * Applies the drops of a water texture to its height field in index order, so a later drop
 * overwrites an earlier one on the same cell. The field has width / 2 cells per row, and drops
 * address pairs of rows: pair y starts at y times the width, its second row half a width later.
 * Drops keep phase, angle or position in their own bytes between steps, and the random kinds draw
 * from the noise ring shared by the process.
 */
#include "vm/procedural/ProceduralTables.h"
#include "vm/procedural/WaterSimulation.h"

#include <algorithm>

namespace hv {

namespace {

class DropPass {
public:
    // The masks stand in for a modulo, which needs the field size, width / 2 and height / 2 to be
    // powers of two.
    explicit DropPass(ProceduralState& state)
        : s_(state), sine_(proceduralTables().sine), half_(state.width / 2),
          fieldMask_(static_cast<int>(state.field.size()) - 1), colMask_(state.width / 2 - 1),
          rowMask_(state.height / 2 - 1) {}

    void run() {
        ++s_.stepCount;
        for (int32_t k = 0; k < s_.numDrops; ++k)
            act(s_.drops[static_cast<size_t>(k)]);
    }

private:
    static uint8_t rnd() { return proceduralRandomByte(); }
    uint8_t sine(int k) const { return sine_[static_cast<size_t>(k & 0xFF)]; }

    // Writes the two field rows of row pair y at column x; the index wraps over the whole field.
    void put(int x, int y, uint8_t upper, uint8_t lower) {
        // With uBits 8, x 5 and y 3 give cells 773 and 901. An x past the half width runs on into
        // the next field row.
        int at = (y << s_.uBits) + x;
        s_.field[static_cast<size_t>(at & fieldMask_)] = upper;
        s_.field[static_cast<size_t>((at + half_) & fieldMask_)] = lower;
    }
    void put(int x, int y, uint8_t v) { put(x, y, v, v); }
    void putWrapped(int x, int y, uint8_t v) { put(x & colMask_, y & rowMask_, v); }

    // Lines of D/2 + 1 cells: 0 across, 1 down, 2 down-left, 3 down-right.
    void line(const Drop& d, int direction, uint8_t v) {
        static constexpr int dx[] = {1, 0, -1, 1};
        static constexpr int dy[] = {0, 1, 1, 1};
        for (int k = 0; k <= d.d / 2; ++k)
            putWrapped(d.x + k * dx[direction], d.y + k * dy[direction], v);
    }

    void act(Drop& d);

    ProceduralState& s_;
    const std::array<uint8_t, 256>& sine_;
    int half_;
    int fieldMask_;
    int colMask_;
    int rowMask_;
};

void DropPass::act(Drop& d) {
    switch (d.type) {
    case 0:
        put(d.x, d.y, d.d);
        break;
    case 1:
        // The phase byte wraps at 256, so a D of 8 gives one full wave in 32 steps.
        d.v = static_cast<uint8_t>(d.v + d.d);
        put(d.x, d.y, sine(d.v));
        break;
    case 2:
        d.v = static_cast<uint8_t>(d.v + d.d);
        // Half the swing, about the rest height of 128: 64 to 191.
        put(d.x, d.y, static_cast<uint8_t>(sine(d.v) / 2 + 64));
        break;
    case 3:
        d.v = static_cast<uint8_t>(d.v + d.d);
        // The lower half of the wave is cut off at the rest height, leaving the crests.
        put(d.x, d.y, std::max<uint8_t>(sine(d.v), 128));
        break;
    case 4: {
        // 57 above and 57 below the rest height, so the pair averages to rest.
        put(d.x, d.y, 185, 71);
        // A wandering drop.
        int r0 = rnd();
        int r1 = rnd();
        d.x = static_cast<uint8_t>((d.x - (r0 & 3) + (r1 & 3)) & colMask_);
        int r2 = rnd();
        int r3 = rnd();
        d.y = static_cast<uint8_t>((d.y - (r2 & 3) + (r3 & 3)) & rowMask_);
        break;
    }
    case 5: {
        // Two statements fix the order of the draws; as arguments of one call it would be
        // unspecified.
        uint8_t upper = rnd();
        uint8_t lower = rnd();
        put(d.x, d.y, upper, lower);
        break;
    }
    case 6:
    case 7:
    case 64:
    case 65: {
        // A drop circling on a 16-bit angle; 64 and 65 turn the other way.
        auto speed = static_cast<uint16_t>(d.c + 256 * d.d);
        // The high byte picks the sine entry, the low byte carries the fraction: a speed of 256
        // makes a full turn in 256 steps.
        auto angle = static_cast<uint16_t>(d.a + 256 * d.b);
        angle = static_cast<uint16_t>(d.type < 64 ? angle + speed : angle - speed);
        d.a = static_cast<uint8_t>(angle);
        d.b = static_cast<uint8_t>(angle >> 8);
        int shift = (d.type == 6 || d.type == 64) ? 4 : 3;
        // The + 64 is a quarter turn. Offsets run from 0 to 15 or 0 to 31, so x and y mark the
        // circle's corner, not its centre.
        putWrapped(d.x + (sine(d.b) >> shift), d.y + (sine(d.b + 64) >> shift), d.v);
        break;
    }
    case 8:
    case 9:
    case 10:
    case 11:
        line(d, d.type - 8, d.v);
        break;
    case 12:
    case 13:
    case 14:
    case 15:
        // D holds the length here, so the phase advances by C.
        d.v = static_cast<uint8_t>(d.v + d.c);
        line(d, d.type - 12, sine(d.v));
        break;
    case 16:
        // Fires about one step in 16. The offsets stay below D: 255 * 16 / 256 = 15.
        if ((rnd() & 0x0F) == 0) {
            int r1 = rnd();
            int r2 = rnd();
            put(d.x + (r2 * d.d) / 256, d.y + (r1 * d.d) / 256, d.v, static_cast<uint8_t>(~d.v));
        }
        break;
    case 17:
        if (d.d >= 2) {
            for (int j = 0; j < d.d / 2; ++j) {
                for (int i = 0; i < d.d / 2; ++i)
                    putWrapped(d.x + i, d.y + j, d.v);
            }
        }
        break;
    case 18:
    case 19:
        d.a = static_cast<uint8_t>(d.a + d.d);
        // Tells that the byte wrapped: with D 10, 250 becomes 4 and fires, 100 becomes 110 and
        // does not. Type 19 then takes a random phase, which makes the gaps uneven.
        if (d.a <= d.d) {
            if (d.type == 19)
                d.a = rnd();
            put(d.x, d.y, d.v, static_cast<uint8_t>(~d.v));
        }
        break;
    default:
        break;
    }
}

} // namespace

void runDrops(ProceduralState& state) {
    // An empty field or a half size of 0 would give a mask of -1, which limits nothing.
    if (state.field.empty() || state.width < 2 || state.height < 2)
        return;
    DropPass(state).run();
}

} // namespace hv
