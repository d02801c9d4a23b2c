/*
 * Turns one mip level into plain RGBA bytes. decodeTextureMip chooses a branch by the texture's
 * format, compares the stored bytes with the level's size, allocates the result and passes it to
 * the matching decoder. The decoders do not check the source length themselves, so those checks
 * must stay ahead of the calls.
 */
#include "package/resources/TextureDecode.h"

#include "package/resources/TextureSizes.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <array>
#include <stdexcept>
#include <string>

namespace hv {

namespace {

using Rgba = std::array<uint8_t, 4>;

// A 5-6-5 colour widened to 8 bits per channel, opaque.
Rgba expand565(uint16_t c) {
    // Multiplying before dividing stretches each channel over the full range: a five-bit 31
    // becomes 255, and 16 becomes 16 * 255 / 31 = 131 with the fraction dropped.
    return {static_cast<uint8_t>((c >> 11 & 0x1F) * 255 / 31),
            static_cast<uint8_t>((c >> 5 & 0x3F) * 255 / 63), static_cast<uint8_t>((c & 0x1F) * 255 / 31),
            255};
}

// The four colours of a block. c0 > c1 gives two blends at thirds; otherwise one blend at half and
// transparent black.
std::array<Rgba, 4> blockColors(uint16_t c0, uint16_t c1) {
    Rgba e0 = expand565(c0);
    Rgba e1 = expand565(c1);
    // Entry 3 starts as transparent black, so when c0 <= c1 only entry 2 is left to compute.
    std::array<Rgba, 4> table{e0, e1, Rgba{0, 0, 0, 255}, Rgba{0, 0, 0, 0}};
    for (int channel = 0; channel < 3; ++channel) {
        // The raw 16-bit values are compared, not the widened colours. With channel values 255 and
        // 0, the thirds are 170 and 85, and the half is 127.
        if (c0 > c1) {
            table[2][channel] = static_cast<uint8_t>((2 * e0[channel] + e1[channel]) / 3);
            table[3][channel] = static_cast<uint8_t>((e0[channel] + 2 * e1[channel]) / 3);
        } else {
            table[2][channel] = static_cast<uint8_t>((e0[channel] + e1[channel]) / 2);
        }
    }
    if (c0 > c1)
        table[3][3] = 255;
    return table;
}

void decodeDxt1(const MipMap& mip, std::vector<uint8_t>& out) {
    uint64_t width = mip.uSize;
    uint64_t height = mip.vSize;
    // Rounded up because a partly covered block is stored whole: a width of 5 gives (5 + 3) / 4 =
    // 2 blocks.
    uint64_t blocksWide = (width + 3) / 4;
    uint64_t blocksHigh = (height + 3) / 4;
    // A level without texels: a stored height up to 2^32 must not be walked row by row over no blocks.
    if (blocksWide == 0 || blocksHigh == 0)
        return;
    const uint8_t* block = mip.data.data();
    for (uint64_t by = 0; by < blocksHigh; ++by) {
        for (uint64_t bx = 0; bx < blocksWide; ++bx, block += 8) {
            auto c0 = static_cast<uint16_t>(block[0] | block[1] << 8);
            auto c1 = static_cast<uint16_t>(block[2] | block[3] << 8);
            // Built low byte first. The last byte is made unsigned before its shift, since 128 or
            // more would reach the sign bit of an int.
            uint32_t indices =
                block[4] | block[5] << 8 | block[6] << 16 | static_cast<uint32_t>(block[7]) << 24;
            std::array<Rgba, 4> table = blockColors(c0, c1);
            for (uint64_t row = 0; row < 4; ++row) {
                uint64_t y = by * 4 + row;
                for (uint64_t column = 0; column < 4; ++column) {
                    uint64_t x = bx * 4 + column;
                    // Edge blocks can reach past the level. Writing a texel with x >= width would
                    // land in the next row or beyond the buffer.
                    if (x >= width || y >= height)
                        continue;
                    // Each texel takes two bits, starting from the lowest: row 1, column 2 uses
                    // bits 12 and 13.
                    const Rgba& color = table[indices >> (8 * row + 2 * column) & 3];
                    uint8_t* texel = &out[(y * width + x) * 4];
                    for (int channel = 0; channel < 4; ++channel)
                        texel[channel] = color[channel];
                }
            }
        }
    }
}

void decodeRgba8(const MipMap& mip, std::vector<uint8_t>& out) {
    // The source order is blue, green, red, alpha, so the first and third bytes change places. The
    // loop follows the length of out, which mip.data must at least match.
    for (size_t i = 0; i < out.size(); i += 4) {
        out[i] = mip.data[i + 2];
        out[i + 1] = mip.data[i + 1];
        out[i + 2] = mip.data[i];
        out[i + 3] = mip.data[i + 3];
    }
}

void decodeP8(const MipMap& mip, const UPalette& palette, bool masked, std::vector<uint8_t>& out) {
    for (size_t texel = 0; texel < out.size() / 4; ++texel) {
        uint8_t index = mip.data[texel];
        uint32_t color = palette.colors[index];
        uint8_t* at = &out[texel * 4];
        at[0] = static_cast<uint8_t>(color);
        at[1] = static_cast<uint8_t>(color >> 8);
        at[2] = static_cast<uint8_t>(color >> 16);
        // Alpha comes from the index alone, and the palette entry's top byte is ignored.
        at[3] = masked && index == 0 ? 0 : 255;
    }
}

} // namespace

std::vector<uint8_t> decodeTextureMip(const UTexture& texture, size_t level) {
    const MipMap& mip = texture.mips.at(level);
    uint64_t texels = texelCount(mip);
    uint8_t format = texture.format();
    // Every branch checks the level's bytes before the result is allocated: the sizes come from files.
    switch (format) {
    case TextureFormat::DXT1: {
        // Widening before the + 3 keeps a size near 2^32 from wrapping round.
        uint64_t blocks = (uint64_t{mip.uSize} + 3) / 4 * ((uint64_t{mip.vSize} + 3) / 4);
        // A block takes 8 bytes, so a 5 × 4 level has 2 blocks and needs 16 bytes. Dividing the
        // data size avoids a product that could overflow.
        if (blocks > mip.data.size() / 8)
            throw std::runtime_error("truncated DXT1 mipmap");
        std::vector<uint8_t> out(texels * 4);
        decodeDxt1(mip, out);
        return out;
    }
    case TextureFormat::RGBA8: {
        if (!holdsRgba8(mip))
            throw std::runtime_error("bad RGBA8 texture " + texture.name.str());
        std::vector<uint8_t> out(texels * 4);
        decodeRgba8(mip, out);
        return out;
    }
    case TextureFormat::P8: {
        const UPalette* palette = texture.propertyBlock ? texture.palette() : nullptr;
        if (!palette || palette->colors.size() < 256 || texels > mip.data.size())
            throw std::runtime_error("bad P8 texture " + texture.name.str());
        std::vector<uint8_t> out(texels * 4);
        decodeP8(mip, *palette, texture.isMasked(), out);
        return out;
    }
    default:
        throw std::runtime_error("unsupported texture format in " + texture.name.str());
    }
}

} // namespace hv
