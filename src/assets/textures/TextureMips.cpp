// Building a texture's mip chain from mip 0.
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureLookups.h"
#include "assets/textures/TextureMips.h"

#include "package/resources/ScriptPropertyRead.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace hv::compiler {

namespace {

// Belongs to entry 1 of textureFlagProperties, the second bool counted from bInvisible.
constexpr uint32_t maskedFlagBit = 1u << 1;

// Channel 0 is the lowest byte, red, then come green and blue; the cast drops the higher bytes.
uint8_t channelOf(uint32_t colour, int channel) {
    return uint8_t(colour >> (8 * channel));
}

// Averages and matches one level from the level above it. `sourceColours` holds that level's averaged
// colours, or is empty at level 1, where the palette colours of its indices are taken.
std::vector<uint32_t> buildLevel(const MipMap& source, MipMap& target, const std::vector<uint32_t>& sourceColours,
                                 const MipPalette& palette, bool masked) {
    // Steps to the right and lower neighbour. On a side of 1 the step is 0, so the same texel is
    // read twice instead of one beyond the edge, and the average still has four samples.
    const size_t right = source.uSize > 1 ? 1 : 0;
    const size_t down = source.vSize > 1 ? source.uSize : 0;
    const auto colourAt = [&](size_t texel) {
        return sourceColours.empty() ? palette[source.data[texel]] : sourceColours[texel];
    };
    std::vector<uint32_t> colours(size_t(target.uSize) * target.vSize);
    for (uint32_t y = 0; y < target.vSize; ++y) {
        for (uint32_t x = 0; x < target.uSize; ++x) {
            // In a source 8 wide, target texel (1, 1) starts at 2 × 8 + 2 = 18 and covers 18, 19,
            // 26 and 27.
            const size_t tl = size_t(2 * y) * source.uSize + 2 * x;
            const size_t tr = tl + right;
            const size_t bl = tl + down;
            const size_t br = tl + down + right;
            uint32_t colour = 0;
            bool transparent = false;
            if (!masked) {
                for (int c = 0; c < 3; ++c) {
                    // Float addition rounds at each step, so this grouping, bottom right added
                    // last to the other three, is part of the result: another order can change a
                    // byte.
                    const float sum = float(channelOf(colourAt(br), c)) / 255.0f +
                                      (float(channelOf(colourAt(tl), c)) / 255.0f +
                                       float(channelOf(colourAt(tr), c)) / 255.0f +
                                       float(channelOf(colourAt(bl), c)) / 255.0f);
                    colour |= uint32_t(unitToByte(sum * 0.25f)) << (8 * c);
                }
            } else {
                float sums[3] = {0.0f, 0.0f, 0.0f};
                int count = 0;
                // Index 0 is the transparent one in a masked texture. It adds neither colour nor
                // weight, so the opaque texels are averaged among themselves.
                for (size_t texel : {tl, bl, tr, br}) {
                    if (source.data[texel] == 0)
                        continue;
                    ++count;
                    for (int c = 0; c < 3; ++c)
                        sums[c] += float(channelOf(colourAt(texel), c)) / 255.0f;
                }
                // Two opaque samples are enough to keep the texel. In a source 1 wide each texel
                // is sampled twice, so a single opaque one already counts as 2.
                transparent = count < 2;
                if (!transparent) {
                    const float scale = 1.0f / float(count);
                    for (int c = 0; c < 3; ++c)
                        colour |= uint32_t(unitToByte(sums[c] * scale)) << (8 * c);
                }
            }
            const size_t at = size_t(y) * target.uSize + x;
            // The next level averages these exact colours, not the palette entries chosen for
            // them, so matching errors do not add up down the chain. The 0 kept for a transparent
            // texel is not read again, because its index 0 is skipped.
            colours[at] = colour;
            target.data[at] = transparent ? 0 : nearestColour(palette, colour, masked);
        }
    }
    return colours;
}

} // namespace

// A palette of fewer than 256 colours is ignored as a whole and the greys are used, whereas
// imageFromTexture keeps the colours a short one has.
MipPalette mipPalette(UObject* texture) {
    MipPalette colours;
    const UPalette* palette = texturePalette(texture);
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = palette && palette->colors.size() >= 256 ? palette->colors[i] : i | i << 8 | i << 16;
    return colours;
}

// The distance is 8 × green² + 4 × red² + blue² of the differences. On a tie the lower index
// stays, as only a smaller distance replaces the best.
uint8_t nearestColour(const MipPalette& palette, uint32_t colour, bool masked) {
    const int red = channelOf(colour, 0);
    const int green = channelOf(colour, 1);
    const int blue = channelOf(colour, 2);
    int32_t best = std::numeric_limits<int32_t>::max();
    int32_t limit = best;
    uint8_t chosen = 0;
    // A masked texture starts at entry 1, so an opaque texel cannot be matched to the transparent
    // index 0.
    for (int k = masked ? 1 : 0; k < 256; ++k) {
        // The green term weighs 8, so it alone rules out most entries against an eighth of the best.
        const int dGreen = channelOf(palette[k], 1) - green;
        const int32_t greenSquare = dGreen * dGreen;
        if (greenSquare >= limit)
            continue;
        const int dRed = channelOf(palette[k], 0) - red;
        const int dBlue = channelOf(palette[k], 2) - blue;
        const int32_t distance = 8 * greenSquare + 4 * dRed * dRed + dBlue * dBlue;
        if (distance < best) {
            best = distance;
            // An eighth of the distance, rounded up: at a best of 20 the limit is 3, since a green
            // square of 3 already costs 24 while one of 2 costs 16. An exact match sets it to 0,
            // which skips all later entries.
            limit = (distance + 7) >> 3;
            chosen = uint8_t(k);
        }
    }
    return chosen;
}

// Every false return comes before the list is changed, so the caller still has its mip 0.
bool appendMipChain(std::vector<MipMap>& mips, uint32_t uBits, uint32_t vBits, const MipPalette& palette,
                    bool masked) {
    // The exponent of the largest side. Refusing larger values here also keeps the shifts below in
    // range.
    constexpr uint32_t largestBits = std::bit_width(largestImageSide) - 1;
    if (mips.size() != 1 || uBits > largestBits || vBits > largestBits)
        return false;
    const MipMap& top = mips.front();
    // Both sides must be the powers of two the bits name. More texels than the sides need are
    // accepted, fewer are not, because buildLevel indexes without checks.
    if (top.uSize != 1u << uBits || top.vSize != 1u << vBits || top.data.size() < size_t(top.uSize) * top.vSize)
        return false;
    // The longer side sets the count and the shorter one stays at 1 once it gets there: 256 × 64
    // makes 9 levels, with 4 × 1, 2 × 1 and 1 × 1 at the end.
    const uint32_t levels = std::max(uBits, vBits) + 1;
    mips.reserve(levels);
    std::vector<uint32_t> colours;
    for (uint32_t n = 1; n < levels; ++n) {
        MipMap level;
        level.uBits = uint8_t(uBits > n ? uBits - n : 0);
        level.vBits = uint8_t(vBits > n ? vBits - n : 0);
        level.uSize = 1u << level.uBits;
        level.vSize = 1u << level.vBits;
        level.data.assign(size_t(level.uSize) * level.vSize, 0);
        // The vector is empty on the first pass, which makes buildLevel take mip 0's colours from
        // the palette. Later passes hand in the averages of the level just built, so the levels
        // must be made in order.
        colours = buildLevel(mips[n - 1], level, colours, palette, masked);
        mips.push_back(std::move(level));
    }
    return true;
}

bool generateMips(UTexture& texture) {
    // The bits come from the texture's properties, not from the mip. If the two disagree,
    // appendMipChain returns false and no level is added.
    const uint32_t uBits = scriptPropertyWord(texture, Name("UBits"));
    const uint32_t vBits = scriptPropertyWord(texture, Name("VBits"));
    const bool masked = (textureFlagWord(texture) & maskedFlagBit) != 0;
    return appendMipChain(texture.mips, uBits, vBits, mipPalette(&texture), masked);
}

} // namespace hv::compiler
