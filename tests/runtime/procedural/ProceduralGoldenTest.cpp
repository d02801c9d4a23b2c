/*
 * Guards the exact output of the fire and water simulations with one hash per spark or drop type.
 * The two hash functions reset the noise ring, make a texture with a single spark or drop, set it
 * up and step it, chaining the pixels of each step into one FNV-1a value before adding the final
 * records. The two tests compare these values with stored tables. Because the ring is reset for
 * every type, a type's hash does not depend on which types or tests ran before it.
 */
#include "ProceduralFixture.h"

#include "package/resources/UFireTexture.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/Procedural.h"
#include "vm/procedural/ProceduralTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace hv {
namespace {

// Golden images: each spark or drop type alone on a 32 x 32 texture, stepped six (fire) or ten (water)
// times from a fresh noise ring. The hash covers the pixels and the simulation's own records, so any change to a behaviour, a
// table or the order of random draws shows. Reviewed when written; a change here needs a reason.

uint64_t fireHash(uint8_t type) {
    resetProceduralNoise();
    auto* fire = dynamic_cast<UFireTexture*>(
        test::makeTexture("Fire.FireTexture", "Golden" + std::to_string(type), 32, 32));
    // The list and NumSparks are separate, so the count of 1 is set below as well. All of it must
    // be in place before initProceduralState.
    fire->sparks = {Spark{type, 180, 10, 12, 40, 20, 6, 30}};
    test::setProperty(fire, offsets::FireTexture::RenderHeat, uint8_t{250});
    test::setProperty(fire, offsets::FireTexture::bRising, uint32_t{1});
    // Leaves room for fifteen more sparks, so types that spawn can do so.
    test::setProperty(fire, offsets::FireTexture::SparksLimit, int32_t{16});
    test::setProperty(fire, offsets::FireTexture::NumSparks, int32_t{1});
    ProceduralState state;
    initProceduralState(state, fire);
    // Hashing nothing returns FNV's starting value, from which the steps are chained.
    uint64_t hash = test::fnv1a(nullptr, 0);
    for (int step = 0; step < 6; ++step) {
        stepProcedural(state);
        hash = test::fnv1a(state.pixels.data(), state.pixels.size(), hash);
    }
    // Takes in the whole list up to the limit, including slots beyond numSparks, so a stray write
    // to an unused slot changes the hash. The records are hashed as they lie in memory; a new
    // field or another layout of Spark changes the expected values too.
    hash = test::fnv1a(reinterpret_cast<const uint8_t*>(state.sparks.data()), state.sparks.size() * sizeof(Spark),
                       hash);
    // The count is hashed in the machine's byte order, so the stored values hold for one byte
    // order.
    return test::fnv1a(reinterpret_cast<const uint8_t*>(&state.numSparks), sizeof state.numSparks, hash);
}

uint64_t waterHash(uint8_t type) {
    resetProceduralNoise();
    UTexture* wave = test::makeTexture("Fire.WaveTexture", "Golden" + std::to_string(type), 32, 32);
    Drop drop{type, 200, 5, 6, 40, 20, 6, 30};
    // Writes the drop straight into the first element of the Drops property; Drop must therefore
    // match the layout of that property in the block.
    std::memcpy(wave->propertyBlock + offsets::WaterTexture::Drops, &drop, sizeof drop);
    test::setProperty(wave, offsets::WaterTexture::NumDrops, int32_t{1});
    test::setProperty(wave, offsets::WaterTexture::WaveAmp, uint8_t{180});
    test::setProperty(wave, offsets::WaveTexture::BumpMapLight, uint8_t{60});
    test::setProperty(wave, offsets::WaveTexture::BumpMapAngle, uint8_t{70});
    test::setProperty(wave, offsets::WaveTexture::PhongRange, uint8_t{100});
    test::setProperty(wave, offsets::WaveTexture::PhongSize, uint8_t{90});
    ProceduralState state;
    initProceduralState(state, wave);
    // The render table is hashed once, as set-up leaves it, before a step runs. A later change to
    // it shows only through the pixels.
    uint64_t hash = test::fnv1a(state.renderTable.data(), state.renderTable.size());
    for (int step = 0; step < 10; ++step) {
        stepProcedural(state);
        hash = test::fnv1a(state.pixels.data(), state.pixels.size(), hash);
    }
    // The field and the first drop are taken after the last step, unlike the pixels, which are
    // taken after each of the ten.
    hash = test::fnv1a(state.field.data(), state.field.size(), hash);
    return test::fnv1a(reinterpret_cast<const uint8_t*>(&state.drops[0]), sizeof(Drop), hash);
}

TEST(ProceduralGolden, EverySparkType) {
    // Indexed by the type itself, 0 to 43, so the order of the values must not change.
    const uint64_t expected[44] = {
        0x610be5dc48ba9b3full, 0x178d25b60619507full, 0xbb3ea0e7f124d377ull,
        0x11ca77b29e6bc04bull, 0x853166338bfe8788ull, 0x74e0d4153fa45a41ull,
        0xf2b30b17b6207ab0ull, 0x99b535de79384de2ull, 0x6cdd227db593f79cull,
        0xc8f0439afddb52c9ull, 0x11a8310d8eda8d6cull, 0x476c7fe898e55235ull,
        0x956dd58ed07f598bull, 0x3bf38d0ccc59737eull, 0x9e795c51838973e9ull,
        0x8596862dc8bc5bfcull, 0xacbeb5a8d282bffaull, 0x03c1c4be1fe8fd19ull,
        0x9371d9d83348d19bull, 0x9fbeed926f34e0efull, 0xd12be70a27ff70d0ull,
        0xcc5afac44ac3ebb2ull, 0x36bfa3066b9884f3ull, 0x561ec038e0d0b982ull,
        0x70222aab977b5ff6ull, 0x44dfedaf3c39dba4ull, 0xcc287e6b17d2a7b5ull,
        0xb5e86b32f5a1cb77ull, 0x8b8da02b628f6b1dull, 0x4957bf0f1015b194ull,
        0x8a3c53efcaf216bfull, 0x25c03c7ac8c8f8b9ull, 0xecbe261bb32cebdaull,
        0xeb5cefbc216843beull, 0x19ce849262939735ull, 0xcd8f9df7860cb98dull,
        0x926fd9384fcc77eaull, 0xe4ad0260ac11f808ull, 0xf02e004746ee85beull,
        0xfb1e0568bf0a139bull, 0x15b612c39746983full, 0x0b4e989fd1e6beb3ull,
        0xd0f7a41f1d233a06ull, 0xd262f4f66c37c5f2ull,
    };
    for (uint8_t type = 0; type < 44; ++type)
        EXPECT_EQ(fireHash(type), expected[type]) << "spark type " << int{type};
}

TEST(ProceduralGolden, EveryDropType) {
    // The types are not contiguous, 0 to 19 and then 64 and 65, so expected goes by position in
    // this list; both arrays must be extended together.
    const uint8_t types[22] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 64, 65};
    const uint64_t expected[22] = {
        0xe0a8ce0ab0607ca9ull, 0x0317fd512383bebeull, 0x643ec41b79fec111ull,
        0x100693cddca022dbull, 0x8f90ea89c165d6b0ull, 0x98484663ad8844abull,
        0x5111d0bd249eb13dull, 0x3e3e0431e63eb77eull, 0x2995424bd8604aceull,
        0xc2b6fd869a026d07ull, 0xf5463bda0c77ff64ull, 0x4e42a9cf2f19d781ull,
        0xdde8f820335311aeull, 0xe06be4855c89a757ull, 0x012b827a77432854ull,
        0x7a7ffbe16b922fcdull, 0xf283856f2f0f7866ull, 0xaf101faa4bfb666eull,
        0x0d103515e541a39full, 0x4185498dfc51b135ull, 0xcfd6dd6491cf015full,
        0x82a64bccbded9340ull,
    };
    for (size_t i = 0; i < 22; ++i)
        EXPECT_EQ(waterHash(types[i]), expected[i]) << "drop type " << int{types[i]};
}

} // namespace
} // namespace hv
