/*
 * Runs one step of the fire's spark list, before the rise pass spreads what was drawn. The pass
 * walks the list by index and dispatches on the type number: types 0 to 30 draw or emit and stay
 * in the list, while 32 to 43 are moving sparks that end once they fade, brighten past a limit or
 * count down. The bytes a to d mean something different for each type, so an emitter has to fill
 * them the way the type it spawns reads them. Random bytes come from a source outside the state,
 * so adding, dropping or reordering a draw changes what later sparks do.
 */
#include "vm/procedural/FireSimulation.h"
#include "vm/procedural/ProceduralTables.h"

#include <algorithm>
#include <cstdint>

namespace hv {

namespace {

// One pass over the spark list. Random bytes are drawn in the order the behaviours name them; a chance
// is drawn before the list is checked for room, the spawned spark's own bytes only when it is made.
class SparkPass {
public:
    explicit SparkPass(ProceduralState& state) : s_(state), tables_(proceduralTables()) {}

    void run() {
        // The count rises before any spark acts, because type 42 reads its lowest bit during the
        // pass.
        ++s_.stepCount;
        for (int32_t i = 0; i < s_.numSparks; ++i) {
            // The list never reallocates during a pass, so the reference survives spawns.
            if (act(s_.sparks[static_cast<size_t>(i)]) == Fate::Dies) {
                // The last record fills the gap. With five sparks and i at 1, record 4 moves to
                // slot 1, the count becomes 4 and the loop goes on at 2, so the moved spark next
                // acts in the following pass. A dying last spark is merely copied onto itself.
                --s_.numSparks;
                s_.sparks[static_cast<size_t>(i)] = s_.sparks[static_cast<size_t>(s_.numSparks)];
            }
        }
    }

private:
    enum class Fate { Lives, Dies };

    static uint8_t rnd() { return proceduralRandomByte(); }
    // Reads a stored byte as a signed drift: 200 becomes -56.
    static int sb(uint8_t v) { return static_cast<int8_t>(v); }
    // The angle wraps at 256 to a full turn, so adding 64 gives the cosine. Values run from 0 to
    // 255 around 127, not around zero.
    uint8_t sine(int k) const { return tables_.sine[static_cast<size_t>(k & 0xFF)]; }
    uint8_t bright(int k) const { return tables_.brightSine[static_cast<size_t>(k & 0xFF)]; }
    // The mask wraps because the width is a power of two; it also brings negative positions back
    // in, so -1 becomes the last column.
    int mx(int x) const { return x & s_.uMask; }
    int my(int y) const { return y & s_.vMask; }
    void draw(int x, int y, int v) { drawHeat(s_, x, y, static_cast<uint8_t>(v)); }

    // The record a spawn writes, or null when the list is full. Bytes the caller does not set keep what
    // the slot held.
    Spark* spawn(uint8_t type) {
        // A full list is a normal outcome: the caller's spark is dropped and nothing already in
        // the list is pushed out.
        if (s_.numSparks >= s_.sparksLimit)
            return nullptr;
        Spark* made = &s_.sparks[static_cast<size_t>(s_.numSparks++)];
        made->type = type;
        return made;
    }
    // Where this has just returned true, callers use the pointer from spawn without a null test,
    // so nothing that adds sparks may come between the two.
    bool canSpawn() const { return s_.numSparks < s_.sparksLimit; }

    void jitter(Spark& p, int dx, int dy) { jitterSpark(s_, p, dx, dy); }
    // The x half of a jitter.
    void driftX(Spark& p, int dx) {
        // The byte is drawn even for a drift of 0. r runs from 0 to 127, so a drift of 32 moves
        // right for 32 of 128 values, and -128 moves left every time.
        int r = rnd() & 0x7F;
        if (dx >= 0 && r < dx)
            p.x = static_cast<uint8_t>(mx(p.x + 1));
        if (dx < 0 && r < -dx)
            p.x = static_cast<uint8_t>(mx(p.x - 1));
    }
    // Emitters of types 15 and 20 wander up to seven texels on each axis.
    void wanderSmall(Spark& p) {
        // Each pair is drawn into variables first, since C++ leaves the order of calls within one
        // expression open. The difference of two values from 0 to 7 gives -7 to 7, with small
        // moves the likeliest.
        int q0 = rnd(), q1 = rnd();
        p.x = static_cast<uint8_t>(mx(p.x + (q0 & 7) - (q1 & 7)));
        int q2 = rnd(), q3 = rnd();
        p.y = static_cast<uint8_t>(my(p.y + (q2 & 7) - (q3 & 7)));
    }
    // Emitters of types 16 to 19 and 27 jump now and then by up to eight texels.
    void wanderLarge(Spark& p) {
        // The distance is drawn only if the low bit of the first byte allows a jump. It runs from
        // -7 to 8, slightly favouring the positive direction.
        if (rnd() & 1)
            p.x = static_cast<uint8_t>(mx(p.x + (rnd() & 0x0F) - 7));
        if (rnd() & 1)
            p.y = static_cast<uint8_t>(my(p.y + (rnd() & 0x0F) - 7));
    }

    void spawnAt(uint8_t type, int x, int y, uint8_t heat, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        // With a full list this does nothing, which lets types 26 and 28 call it without asking
        // for room and still advance their angle.
        if (Spark* n = spawn(type)) {
            n->heat = heat;
            n->x = static_cast<uint8_t>(x);
            n->y = static_cast<uint8_t>(y);
            n->a = a;
            n->b = b;
            n->c = c;
            n->d = d;
        }
    }

    void lightning(Spark& p, bool fading) {
        if (p.heat == 0)
            return;
        // c counts the steps a flash still lasts. At 0, a new flash may start if the random byte
        // reaches d, so d = 192 lets 64 of 256 values through. The mask 5 leaves a length of 0, 1,
        // 4 or 5, where 0 means no flash; the line first shows on the next step.
        if (p.c != 0) {
            --p.c;
            drawSparkLine(s_, p.x, p.y, p.a, p.b, p.heat, fading ? p.heat / 8 : p.heat);
        } else if (rnd() >= p.d) {
            p.c = static_cast<uint8_t>((rnd() + 1) & 5);
        }
    }

    Fate act(Spark& p);
    Fate actParticle(Spark& p);

    ProceduralState& s_;
    const ProceduralTables& tables_;
};

SparkPass::Fate SparkPass::act(Spark& p) {
    switch (p.type) {
    case 0:
        draw(p.x, p.y, rnd());
        break;
    case 1: {
        // Scatters the point over a rectangle whose corner is the spark: with a = 64 the column
        // offset is 0 to 63.
        int r0 = rnd();
        int r1 = rnd();
        draw(mx(p.x + (r0 * p.a) / 256), my(p.y + (r1 * p.b) / 256), p.heat);
        break;
    }
    case 2:
        draw(p.x, p.y, p.heat);
        p.heat = static_cast<uint8_t>(p.heat + p.d);
        break;
    case 3:
        // c is a threshold below which the spark stays dark while its heat keeps climbing. Heat
        // 250 with d = 10 would pass 255, so it restarts at a random value, and only then is a
        // byte drawn.
        if (p.c < p.heat)
            draw(p.x, p.y, p.heat);
        if (p.heat + p.d > 255)
            p.heat = rnd();
        else
            p.heat = static_cast<uint8_t>(p.heat + p.d);
        break;
    case 4:
        if (rnd() < 128 && canSpawn()) {
            uint8_t a = rnd();
            uint8_t b = rnd();
            spawnAt(32, p.x, p.y, p.heat, a, b, p.c, p.d);
        }
        break;
    case 5:
        if (rnd() < 128 && canSpawn()) {
            Spark* n = spawn(33);
            n->heat = p.heat;
            n->x = p.x;
            n->y = p.y;
            // The sideways drift falls between -63 and 64, while the -127 below makes a move along
            // y nearly certain. The 2 is the heat that type 33 loses per step.
            n->a = static_cast<uint8_t>((rnd() & 0x7F) - 63);
            n->b = static_cast<uint8_t>(-127);
            n->d = 2;
        }
        break;
    case 6:
        if (rnd() <= 63 && canSpawn()) {
            Spark* n = spawn(34);
            n->heat = p.heat;
            n->x = p.x;
            n->y = p.y;
            n->a = static_cast<uint8_t>((rnd() & 0x7F) - 63);
            n->b = 0;
            // Type 34 counts this down before drawing, so 50 gives 49 drawn steps.
            n->c = 50;
        }
        break;
    case 7:
    case 8:
        if (rnd() <= 63 && canSpawn()) {
            Spark* n = spawn(34);
            n->heat = p.heat;
            n->x = p.x;
            n->y = p.y;
            // Type 7 throws to the right with a drift of 63 to 126, type 8 to the left with -128
            // to -65. The starting -29 on y is then raised step by step by type 34, so the spark
            // turns back in an arc.
            n->a = static_cast<uint8_t>(p.type == 7 ? (rnd() & 0x3F) + 63 : (rnd() & 0x3F) - 128);
            n->b = static_cast<uint8_t>(-29);
            n->c = p.c;
        }
        break;
    case 9:
    case 10:
        // Type 10 draws only while a is 192 to 255 or 0 to 63, the half turn in which the column
        // offset grows; the angle advances in the other half too.
        if (p.type == 9 || ((p.a + 64) & 0x80) == 0)
            draw(mx(p.x + (sine(p.a) * p.b) / 256), p.y, std::min(sine(p.a + 64) + p.heat, 255));
        p.a = static_cast<uint8_t>(p.a + p.d);
        break;
    case 11:
        // Here heat is the size of the path and not a brightness. The two angles advance
        // separately, by c and d, so unequal speeds trace a curve other than an ellipse.
        draw(mx(p.x + (sine(p.a) * p.heat) / 256), my(p.y + (sine(p.b) * p.heat) / 256), bright(p.a + 64));
        p.a = static_cast<uint8_t>(p.a + p.c);
        p.b = static_cast<uint8_t>(p.b + p.d);
        break;
    case 12:
        draw(p.x, my(p.y + (sine(p.a) * p.b) / 256), std::min(sine(p.a + 64) + p.heat, 255));
        p.a = static_cast<uint8_t>(p.a + p.d);
        break;
    case 13:
    case 14:
        if (rnd() <= 63 && canSpawn()) {
            Spark* n = spawn(p.type == 13 ? 33 : 42);
            n->heat = p.heat;
            n->x = p.x;
            n->y = p.y;
            n->a = p.a;
            n->b = p.b;
            n->d = p.d;
        }
        break;
    case 15:
        if (canSpawn()) {
            int r0 = rnd();
            int r1 = rnd();
            // The emitter's a becomes the high byte of the child's angle, b its lifetime and d its
            // turning speed. The emitter's own angle advances only when a spark was made, unlike
            // in type 26.
            spawnAt(39, mx(p.x + (r0 & 0x1F)), my(p.y + (r1 & 0x1F)), p.heat, 0, p.a, p.b, p.d);
            p.a = static_cast<uint8_t>(p.a + p.c);
        }
        wanderSmall(p);
        break;
    case 16:
    case 27:
        if (rnd() <= 19 && canSpawn()) {
            int r1 = rnd();
            int r2 = rnd();
            Spark* n = spawn(p.type == 16 ? 38 : 43);
            n->heat = p.heat;
            n->x = static_cast<uint8_t>(mx(p.x + (r1 & 0x1F)));
            n->y = static_cast<uint8_t>(my(p.y + (r2 & 0x1F)));
            n->a = rnd();
            n->c = p.c;
            if (p.type == 16)
                n->b = rnd();
            else
                n->d = rnd();
        }
        wanderLarge(p);
        break;
    case 17:
        if (rnd() < 128 && canSpawn()) {
            int r1 = rnd();
            int r2 = rnd();
            Spark* n = spawn(35);
            n->x = static_cast<uint8_t>(mx(p.x + (p.c * r1) / 256));
            n->y = static_cast<uint8_t>(my(p.y + (p.c * r2) / 256));
            // The result runs from -127 to 128, and 128 is read back as -128. Type 35 keeps its
            // heat in c, hence the start at 255.
            n->a = static_cast<uint8_t>(rnd() - 127);
            n->b = static_cast<uint8_t>(-127);
            n->c = 255;
        }
        break;
    case 18:
    case 19:
        if (canSpawn()) {
            int r0 = rnd();
            int r1 = rnd();
            Spark* n = spawn(p.type == 18 ? 35 : 36);
            n->x = static_cast<uint8_t>(mx(p.x + (r0 & 0x1F)));
            n->y = static_cast<uint8_t>(my(p.y + (r1 & 0x1F)));
            n->a = static_cast<uint8_t>(p.type == 18 ? rnd() - 127 : (rnd() & 0x1F) - 15);
            n->b = static_cast<uint8_t>(-127);
            n->c = p.type == 18 ? 255 : 0;
        }
        wanderLarge(p);
        break;
    case 20:
        if (canSpawn()) {
            int r0 = rnd();
            int r1 = rnd();
            Spark* n = spawn(37);
            n->x = static_cast<uint8_t>(mx(p.x + (r0 & 0x1F)));
            n->y = static_cast<uint8_t>(my(p.y + (r1 & 0x1F)));
            n->a = p.a;
            n->b = p.b;
            n->c = p.d;
        }
        wanderSmall(p);
        break;
    case 21:
        if (canSpawn()) {
            int r0 = rnd();
            int r1 = rnd();
            Spark* n = spawn(37);
            n->x = static_cast<uint8_t>(mx(p.x + (p.c * r0) / 256));
            n->y = static_cast<uint8_t>(my(p.y + (p.c * r1) / 256));
            n->a = p.a;
            n->b = p.b;
            n->c = p.d;
        }
        break;
    case 22:
        // b is the pixel value that the stamp pass read at this position, saved before any
        // replacement by a.
        draw(p.x, p.y, p.b);
        break;
    case 23:
    case 24:
        lightning(p, p.type == 24);
        break;
    case 25:
        if (rnd() >= p.d) {
            int w = rnd();
            // Subtracting half of c centres the end point on the spark: with c = 100 the extent
            // runs from -50 to 49.
            int ex = (sine(w) * p.c) / 256 - p.c / 2;
            int ey = (sine(w + 64) * p.c) / 256 - p.c / 2;
            drawSparkLine(s_, p.x, p.y, sparkLineCode(ex), sparkLineCode(ey), p.heat, p.heat / 4);
        }
        break;
    case 26:
        spawnAt(39, p.x, p.y, p.heat, 0, p.a, p.b, p.d);
        p.a = static_cast<uint8_t>(p.a + p.c);
        break;
    case 28:
        spawnAt(40, p.x, p.y, p.heat, p.a, p.b, p.c, 2);
        p.a = static_cast<uint8_t>(p.a + p.d);
        break;
    case 29:
        draw(mx(p.x + (sine(p.a) * p.heat) / 256), p.y, bright(p.a + 64));
        p.a = static_cast<uint8_t>(p.a + p.c);
        break;
    case 30:
        draw(p.x, my(p.y + (sine(p.b) * p.heat) / 256), bright(p.b + 64));
        p.b = static_cast<uint8_t>(p.b + p.d);
        break;
    default:
        return actParticle(p);
    }
    return Fate::Lives;
}

// The short-lived types, spawned by the emitters above.
SparkPass::Fate SparkPass::actParticle(Spark& p) {
    switch (p.type) {
    case 32: {
        // The old heat is kept because the subtraction wraps below 0. Heat 12 draws 7, then 2, and
        // then the spark ends.
        uint8_t old = p.heat;
        p.heat = static_cast<uint8_t>(p.heat - 5);
        if (old < 5)
            return Fate::Dies;
        draw(p.x, p.y, p.heat);
        jitter(p, sb(p.a), sb(p.b));
        break;
    }
    case 33: {
        uint8_t old = p.heat;
        p.heat = static_cast<uint8_t>(p.heat - p.d);
        if (!(p.d < old))
            return Fate::Dies;
        draw(p.x, p.y, p.heat);
        jitter(p, sb(p.a), sb(p.b));
        break;
    }
    case 34:
        // Decrementing first means that a count of 0 wraps to 255 and lasts longest, unlike in
        // types 38 to 40 and 43, where 0 ends the spark at once.
        if (--p.c == 0)
            return Fate::Dies;
        draw(p.x, p.y, p.heat);
        jitter(p, sb(p.a), sb(p.b));
        // The limit stops the signed drift from wrapping: 121 may still become 124, but nothing
        // above it is raised.
        if (sb(p.b) <= 121)
            p.b = static_cast<uint8_t>(p.b + 3);
        break;
    case 35:
    case 36:
        // Type 35 starts at 255 and draws 252 down to 192, 21 steps, before 189 ends it. Type 36
        // starts at 0 and draws 4 up to 248, 62 steps, and ends at 252, before the byte could
        // wrap.
        p.c = static_cast<uint8_t>(p.type == 35 ? p.c - 3 : p.c + 4);
        if (p.type == 35 ? p.c <= 190 : p.c > 249)
            return Fate::Dies;
        draw(p.x, p.y, p.c);
        driftX(p, sb(p.a));
        p.y = static_cast<uint8_t>(my(p.y - 2));
        break;
    case 37:
        p.c = static_cast<uint8_t>(p.c + 4);
        if (p.c > 249)
            return Fate::Dies;
        draw(p.x, p.y, p.c);
        jitter(p, sb(p.a), sb(p.b));
        break;
    case 38:
        if (p.c-- == 0)
            return Fate::Dies;
        draw(p.x, p.y, p.heat);
        jitter(p, sb(p.a), sb(p.b));
        break;
    case 39: {
        if (p.c-- == 0)
            return Fate::Dies;
        draw(p.x, p.y, p.heat);
        jitter(p, tables_.signedSine[static_cast<uint8_t>(p.b + 64)], tables_.signedSine[p.b]);
        // A and B form one 16-bit angle that turns by 16 D per step.
        auto angle = static_cast<uint16_t>(p.a + 256 * p.b + 16 * p.d);
        // Only the high byte picks the direction, so the low byte carries fractions of a table
        // entry. With d = 16 the angle moves one entry per step and a full turn takes 256 steps.
        p.a = static_cast<uint8_t>(angle);
        p.b = static_cast<uint8_t>(angle >> 8);
        break;
    }
    case 40:
        if (p.c-- == 0)
            return Fate::Dies;
        draw(p.x, p.y, p.heat);
        jitter(p, sine(p.a + 64) - 128, sb(p.b));
        p.a = static_cast<uint8_t>(p.a + p.d);
        break;
    case 41:
        p.heat = static_cast<uint8_t>(p.heat - p.c);
        // Heat that drops below 0 by up to six wraps to 250 to 255, which is what ends the spark
        // here.
        if (p.heat > 249)
            return Fate::Dies;
        draw(p.x, p.y, p.heat);
        jitter(p, sb(p.a), sb(p.b));
        break;
    case 42:
        p.heat = static_cast<uint8_t>(p.heat - p.d);
        if (p.heat <= 50)
            return Fate::Dies;
        draw(p.x, p.y, p.heat);
        jitter(p, sb(p.a), sb(p.b));
        // Raising the drift only on odd steps bends the path half as fast as in type 34; from 123
        // it reaches 126 at most.
        if ((s_.stepCount & 1) && sb(p.b) <= 123)
            p.b = static_cast<uint8_t>(p.b + 3);
        break;
    case 43: {
        if (p.c-- == 0)
            return Fate::Dies;
        draw(p.x, p.y, p.heat);
        p.a = static_cast<uint8_t>(p.a + 7);
        int v = p.a;
        // Folds a into a triangle wave from 0 to 63, for example 70 becomes 57. The heading thus
        // swings back and forth over about a quarter turn, starting from the direction in d.
        int t = ((v & 0x40) ? 127 - (v & 0x7F) : (v & 0x7F)) + p.d;
        jitter(p, sine(t) - 127, sine(t + 64) - 127);
        break;
    }
    // Such a spark does nothing but keeps its place in the list.
    default: // 31 and anything above 43
        break;
    }
    return Fate::Lives;
}

} // namespace

void runSparks(ProceduralState& state) {
    SparkPass(state).run();
}

} // namespace hv
