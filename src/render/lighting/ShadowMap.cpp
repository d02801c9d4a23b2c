/*
 * Unpacks one light's visibility bits for a lightmap and smooths them into bytes. blockStart finds
 * and bounds-checks the light's block, then each output sample sums three weighted rows of bits.
 */
#include "geometry/BspModel.h"
#include "render/lighting/SurfaceLightmap.h"

#include <algorithm>

namespace hv {

namespace {

// The weights of the 3 × 3 filter: the row above and below, then the sample's own row.
constexpr int32_t outerRow[3] = {24, 40, 24};
// One middle row and two outer rows weigh 144 + 88 + 88 = 320, the divisor in rowSum.
constexpr int32_t middleRow[3] = {40, 64, 40};

// Where light k's block of the light bits starts, or −1 when the block does not lie wholly inside them.
int64_t blockStart(const BspModel& model, int64_t dataOffset, int64_t rowBytes, int64_t height, int64_t k) {
    int64_t block = 0, skip = 0, start = 0, end = 0;
    // With 2 bytes per row, 4 rows, offset 100 and k = 3, the block is 8 bytes and starts at 124,
    // so the light bits must hold at least 132 bytes. An overflow in any step counts as out of
    // range.
    if (dataOffset < 0 || k < 0 || __builtin_mul_overflow(rowBytes, height, &block) ||
        __builtin_mul_overflow(block, k, &skip) || __builtin_add_overflow(dataOffset, skip, &start) ||
        __builtin_add_overflow(start, block, &end) || end > static_cast<int64_t>(model.lightBits.size()))
        return -1;
    return start;
}

} // namespace

void shadowMap(const BspModel& model, int64_t dataOffset, int32_t width, int32_t height, int64_t lightNumber,
               std::vector<uint8_t>& out) {
    const int32_t w = std::max(width, 0), h = std::max(height, 0);
    out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    const int64_t rowBytes = (static_cast<int64_t>(w) + 7) / 8;
    const int64_t start = blockStart(model, dataOffset, rowBytes, h, lightNumber);
    // The output is already sized and zeroed, so callers get a full dark map. An empty grid gives
    // an empty one.
    if (start < 0)
        return;
    const uint8_t* bits = model.lightBits.data() + start;
    auto bit = [&](int32_t x, int32_t y) {
        // Clamping repeats the edge samples, so lit borders are not darkened by neighbours outside
        // the grid.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        // Rows start on whole bytes and the lowest bit comes first: x = 10 is bit 2 of the row's
        // second byte.
        return (bits[y * rowBytes + x / 8] >> (x % 8)) & 1;
    };
    auto rowSum = [&](int32_t x, int32_t y, const int32_t* weights) {
        const int32_t sum = weights[0] * bit(x - 1, y) + weights[1] * bit(x, y) + weights[2] * bit(x + 1, y);
        // Each row is truncated separately, so a fully lit neighbourhood gives 70 + 114 + 70 = 254
        // and the sum always fits a byte.
        return sum * 255 / 320;
    };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(rowSum(x, y - 1, outerRow) + rowSum(x, y, middleRow) +
                                     rowSum(x, y + 1, outerRow));
}

} // namespace hv
