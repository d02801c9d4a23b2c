/*
 * Moves sparks at random and draws jagged heat lines into a procedural texture. A line's extents
 * travel as one-byte codes from sparkLineCode, whose lowest bit holds the direction, and
 * drawSparkLine decodes them. Coordinates are masked, so sparks and lines wrap at the edges.
 */
#include "vm/procedural/FireSimulation.h"
#include "vm/procedural/ProceduralTables.h"

#include <algorithm>
#include <array>
#include <utility>

namespace hv {

// The size of a drift is its chance in 128 of a one-texel step: 32 moves the spark about one time
// in four. Two random bytes are drawn whatever the drifts are.
void jitterSpark(ProceduralState& state, Spark& spark, int driftX, int driftY) {
    int r = proceduralRandomByte() & 0x7F;
    if (driftX >= 0 && r < driftX)
        spark.x = static_cast<uint8_t>((spark.x + 1) & state.uMask);
    if (driftX < 0 && r < -driftX)
        spark.x = static_cast<uint8_t>((spark.x - 1) & state.uMask);
    r = proceduralRandomByte() & 0x7F;
    if (driftY >= 0 && r < driftY)
        spark.y = static_cast<uint8_t>((spark.y + 1) & state.vMask);
    if (driftY < 0 && r < -driftY)
        spark.y = static_cast<uint8_t>((spark.y - 1) & state.vMask);
}

// Even codes run forward, odd ones backward: 7 becomes 6, and -6 becomes 7, which is read as 7
// steps back. Zero becomes 1.
uint8_t sparkLineCode(int extent) {
    return static_cast<uint8_t>(extent > 0 ? (extent & ~1) : ((-extent) | 1));
}

void drawSparkLine(ProceduralState& state, int x0, int y0, int codeX, int codeY, int heat0, int heat1) {
    int cx = codeX & 0xFF;
    int cy = codeY & 0xFF;
    // Draw from the end that makes the major axis run forward.
    if ((2 * cy >= cx && (cy & 1)) || (2 * cy < cx && (cx & 1))) {
        x0 += (cx & 1) ? -cx : cx;
        y0 += (cy & 1) ? -cy : cy;
        cx ^= 1;
        cy ^= 1;
        std::swap(heat0, heat1);
    }
    // Odd, so never zero as a divisor, and at most 255, within the size of q.
    int n = std::max(cx, cy) | 1;
    std::array<int, 512> q{};
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        q[static_cast<size_t>(i)] = proceduralRandomByte();
        sum += q[static_cast<size_t>(i)];
    }
    // Heat has 23 fraction bits; 255 shifted this far still fits an int, so heats must stay within
    // 0 to 255.
    int heat = heat0 * (1 << 23);
    int step = (heat1 - heat0) * (1 << 23) / n;
    if (cx >= cy) {
        int ey = (cy & 1) ? -cy : cy;
        // Takes the mean noise out so the line still lands near its end. With cx 9, cy 6 and sum
        // 1100, m is (384 - 1100) / 9 = -79; nine steps add 389, and 389 >> 6 is 6.
        int m = (ey * 64 - sum) / n;
        int yf = y0 * 64;
        int x = x0;
        for (int i = 0; i < cx; ++i) {
            heat += step;
            yf += m + q[static_cast<size_t>(i)];
            drawHeat(state, x & state.uMask, (yf >> 6) & state.vMask, static_cast<uint8_t>(heat >> 23));
            x += (cx & 1) ? -1 : 1;
        }
    } else {
        int ex = (cx & 1) ? -cx : cx;
        int m = (ex * 64 - sum) / n;
        int xf = x0 * 64;
        int y = y0;
        for (int i = 0; i < cy; ++i) {
            heat += step;
            xf += m + q[static_cast<size_t>(i)];
            drawHeat(state, (xf >> 6) & state.uMask, y & state.vMask, static_cast<uint8_t>(heat >> 23));
            y += (cy & 1) ? -1 : 1;
        }
    }
}

} // namespace hv
