/*
 * Advances the water height field by one pass, shades it into pixels and, for wet textures, uses
 * the shaded values to displace a source image. Drops go in first, so the same pass can spread
 * them. Successive passes rewrite alternate rows from the rows between, so the field holds two
 * moments in time without a second buffer.
 */
#include "vm/procedural/ProceduralTables.h"
#include "vm/procedural/WaterSimulation.h"

namespace hv {

void rippleStep(ProceduralState& state) {
    runDrops(state);
    // With f 0 the odd rows are rewritten, with f -1 the even ones; columns and pixels shift along
    // with it.
    int f = -(state.parity & 1);
    ++state.parity;

    const auto& ripple = proceduralTables().ripple;
    std::vector<uint8_t>& field = state.field;
    int d = state.width / 2;
    int e = 2 * (state.height / 2);
    // A negative remainder stays negative in C++, hence the added e: row -1 becomes e - 1.
    auto row = [e](int r) { return ((r % e) + e) % e; };
    auto col = [d](int c) { return ((c % d) + d) % d; };
    auto cell = [&](int r, int c) -> uint8_t& { return field[static_cast<size_t>(r * d + c)]; };
    auto shade = [&](int k) { return state.renderTable[static_cast<size_t>(512 + k)]; };
    auto pixel = [&](int x, int y) -> uint8_t& {
        return state.pixels[static_cast<size_t>((x & state.uMask) + state.width * (y & state.vMask))];
    };

    for (int i = 0; i < state.height / 2; ++i) {
        int n = 2 * i;
        int r0 = row(n + f), r1 = row(n + f + 1), r2 = row(n + f + 2);
        for (int j = 0; j < d; ++j) {
            int c[4] = {col(j + f - 2), col(j + f - 1), col(j + f), col(j + f + 1)};
            int a[4], b[4];
            for (int k = 0; k < 4; ++k) {
                a[k] = cell(r0, c[k]);
                b[k] = cell(r2, c[k]);
            }
            uint8_t& height = cell(r1, j);
            // The sum runs from -510 to 1020, so the index stays within 2 to 1532. At rest it is 4
            // * 128 - 2 * 128 = 256, which halves to 128 again.
            height = ripple[static_cast<size_t>(a[2] + a[3] + b[2] + b[3] - 2 * height + 512)];

            int diff = b[3] - b[1];
            int px = f + 2 * j;
            int g = f + n;
            // The slopes passed to shade stay within -510 to 510, inside the 1024 entries.
            int across = a[3] + diff - a[1];
            // Arithmetic shifts: negative slopes round down.
            pixel(px + 1, g) = shade(across & ~1);
            pixel(px, g + 1) = shade(b[2] - b[0] + diff);
            pixel(px, g) = shade((across >> 1) + ((b[2] + a[2] - b[0] - a[0]) >> 1));
            pixel(px + 1, g + 1) = shade(2 * diff);
        }
    }
}

void stepWave(ProceduralState& state) {
    if (state.width <= 7 || state.height <= 7)
        return;
    rippleStep(state);
}

void stepWet(ProceduralState& state) {
    if (state.width <= 7 || state.height <= 7 || state.source.empty())
        return;
    rippleStep(state);
    // The shaded values are read back as signed displacements along the row.
    for (int y = 0; y < state.height; ++y) {
        size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(state.width);
        for (int x = 0; x < state.width; ++x) {
            uint8_t& p = state.pixels[rowStart + static_cast<size_t>(x)];
            // The mask makes the byte act as signed for widths up to 256: at x 10 and width 256,
            // 254 gives 264 & 255 = 8, two texels back.
            p = state.source[rowStart + static_cast<size_t>((p + x) & state.uMask)];
        }
    }
}

} // namespace hv
