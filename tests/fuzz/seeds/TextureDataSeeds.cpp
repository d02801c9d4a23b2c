// Seeds of fuzz_texture_data: a flags byte (bit 0: version 62, else 61; bit 1: "bHasComp"; bit 2:
// "bMasked"; bits 3-4: the format P8, DXT1, RGBA8, or the second byte), a second byte, then the data of
// a palette and of a fire texture: its mip levels, its compressed levels when "bHasComp" is set, its
// sparks.
#include "Seeds.h"

#include "support/PackageBytes.h"

namespace hv::fuzz::seeds {

namespace {

using hv::test::PackageBytes;

enum Flags : uint8_t { Version62 = 1, HasComp = 2, Masked = 4, FormatP8 = 0, FormatDXT1 = 1 << 3, FormatRGBA8 = 2 << 3 };

struct Level {
    std::vector<uint8_t> data;
    uint32_t uSize;
    uint32_t vSize;
    uint8_t uBits;
    uint8_t vBits;
};

PackageBytes start(uint8_t flags) {
    PackageBytes out;
    out.u8(flags).u8(0);
    return out;
}

// From version 62 on each level begins with the position of its end, here counted from the texture
// data's start.
void levels(PackageBytes& out, bool withEnd, const std::vector<Level>& mips) {
    out.u8(static_cast<uint8_t>(mips.size()));
    for (const Level& mip : mips) {
        if (withEnd) {
            PackageBytes rest;
            rest.compact(static_cast<int32_t>(mip.data.size())).raw(mip.data);
            out.u32(static_cast<uint32_t>(out.size() - 2 + 4 + rest.size() + 10));
        }
        out.compact(static_cast<int32_t>(mip.data.size())).raw(mip.data);
        out.u32(mip.uSize).u32(mip.vSize).u8(mip.uBits).u8(mip.vBits);
    }
}

// One 4 by 4 DXT1 block in version 62, with the same level again as the compressed copy; no palette.
std::vector<uint8_t> dxt1V62Comp() {
    PackageBytes out = start(Version62 | HasComp | FormatDXT1);
    out.compact(0);
    const Level block{{0x21, 0x08, 0x00, 0x00, 0xE4, 0x00, 0x00, 0x1B}, 4, 4, 2, 2};
    levels(out, true, {block});
    levels(out, true, {block});
    out.compact(0);
    return out.bytes();
}

// A full 256-colour palette and a 2 by 2 level indexing it in version 61, and one spark.
std::vector<uint8_t> p8V61() {
    PackageBytes out = start(FormatP8);
    out.compact(256);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint8_t b = static_cast<uint8_t>(4 * i);
        out.raw({b, static_cast<uint8_t>(b + 1), static_cast<uint8_t>(b + 2), static_cast<uint8_t>(b + 3)});
    }
    levels(out, false, {{{0, 1, 2, 3}, 2, 2, 1, 1}});
    out.compact(1).raw({1, 2, 3, 4, 5, 6, 7, 8});
    return out.bytes();
}

// A masked RGBA8 texture of a 2 by 1 level and a 1 by 1 level; no palette, no sparks.
std::vector<uint8_t> rgba8Masked() {
    PackageBytes out = start(Masked | FormatRGBA8);
    out.compact(0);
    levels(out, false, {{{10, 20, 30, 40, 1, 2, 3, 4}, 2, 1, 1, 0}, {{5, 6, 7, 8}, 1, 1, 0, 0}});
    out.compact(0);
    return out.bytes();
}

} // namespace

std::vector<Seed> textureDataSeeds() {
    return {{"seed-dxt1-v62-comp", dxt1V62Comp()}, {"seed-p8-v61", p8V61()}, {"seed-rgba8-masked", rgba8Masked()}};
}

} // namespace hv::fuzz::seeds
