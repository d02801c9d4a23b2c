/*
 * Checks when ProceduralTextureCache::update steps a texture and when it hands back an image, with
 * the caller supplying the time. Rates stored in the texture become a shortest and a longest
 * interval; elapsed time gathers in the state's accumulator, and a step is due once enough has
 * gathered. runFrames plays a list of times against one cache and compares result and step count,
 * so a second call on the same cache carries on where the first stopped. The later tests cover odd
 * sizes, ice that runs on real time and the colours of the output.
 */
#include "ProceduralFixture.h"

#include "package/resources/UPalette.h"
#include "vm/offsets/Offsets.h"
#include "vm/procedural/ProceduralTextureCache.h"

#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// An 8 x 8 fire texture without sparks: every step adds one to the state's stepCount.
UTexture* pacedTexture(float maxRate, float minRate, uint8_t primeCount = 0) {
    UTexture* texture = test::makeTexture("Fire.FireTexture", "Paced", 8, 8);
    // The maximum rate gives the shortest interval between steps and the minimum rate the longest.
    // Equal rates leave a single interval: 10 and 10 give 0.1 s.
    test::setProperty(texture, offsets::Texture::MaxFrameRate, maxRate);
    test::setProperty(texture, offsets::Texture::MinFrameRate, minRate);
    test::setProperty(texture, offsets::Texture::PrimeCount, primeCount);
    test::setProperty(texture, offsets::FireTexture::RenderHeat, uint8_t{255});
    return texture;
}

struct PacedFrame {
    double time;
    int result; // what update returns
    int steps;  // stepCount after it
};

void runFrames(ProceduralTextureCache& cache, UTexture* texture, std::initializer_list<PacedFrame> frames) {
    for (const PacedFrame& frame : frames) {
        // Fresh for each frame, so that the emptiness check below tells whether this very update
        // wrote an image.
        std::vector<uint8_t> out;
        uint32_t width = 0, height = 0;
        EXPECT_EQ(cache.update(texture, out, width, height, frame.time), frame.result) << "at " << frame.time;
        // Must follow update, which creates the state: find gives a null pointer for a texture
        // that has none.
        EXPECT_EQ(cache.find(texture)->stepCount, frame.steps) << "at " << frame.time;
        if (frame.result) {
            EXPECT_EQ(width, 8u);
            EXPECT_EQ(out.size(), 8u * 8u * 4u);
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
}

// The interval is 0.1 s. The first update shows the starting state without a step, 0.05 has
// gathered only half an interval, and 0.1 completes it. Asking again at 0.1 adds no time, so there
// is neither a step nor an image.
TEST(ProceduralPacing, ANewStateYieldsOneImageAndTheSameTimeNone) {
    ProceduralTextureCache cache;
    runFrames(cache, pacedTexture(10, 10), {{0.0, 1, 0}, {0.0, 0, 0}, {0.05, 0, 0}, {0.1, 1, 1}, {0.1, 0, 1}});
}

// With no interval to wait for, even the first update steps, unlike a paced texture, which starts
// at stepCount 0. The minimum rate of 5 does not hold anything back, and a repeated time still
// gives nothing.
TEST(ProceduralPacing, ZeroMaxRateWithoutADefaultStepsAtEveryNewTime) {
    ProceduralTextureCache cache;
    runFrames(cache, pacedTexture(0, 5), {{0.0, 1, 1}, {0.001, 1, 2}, {0.001, 0, 2}, {0.002, 1, 3}});
}

TEST(ProceduralPacing, ZeroMaxRateUsesTheDefaultRateForBothIntervals) {
    // Default 16 per second; updates every 1/64 s step on every fourth.
    ProceduralTextureCache cache;
    // The times are multiples of 1/64, which binary floating point holds exactly, so the fourth
    // one reaches 1/16 s without a rounding error. The jump from 5/64 to 8/64 adds 3/64 to the
    // 1/64 already gathered and is due again.
    cache.setDefaultFrameRate(16);
    runFrames(cache, pacedTexture(0, 0),
              {{0.0, 1, 0}, {1 / 64.0, 0, 0}, {2 / 64.0, 0, 0}, {3 / 64.0, 0, 0}, {4 / 64.0, 1, 1},
               {5 / 64.0, 0, 1}, {8 / 64.0, 1, 2}});
}

// Times are picked on both sides of the clamped interval: 1/128 s is about 0.0078 and too early
// for 0.01, while 2/128 s is about 0.0156 and due.
TEST(ProceduralPacing, RatesAreClampedTo100AndOneHundredth) {
    ProceduralTextureCache fast;
    // 1000 per second counts as 100: an interval of 0.01 s.
    runFrames(fast, pacedTexture(1000, 1000), {{0.0, 1, 0}, {1 / 128.0, 0, 0}, {2 / 128.0, 1, 1}});
    ProceduralTextureCache slow;
    // 0.001 per second counts as 0.01: an interval of 100 s.
    UTexture* texture = pacedTexture(0.001f, 0);
    // The minimum rate of 0 is raised to 0.01 as well, so both intervals are 100 s. At 100.5 one
    // interval is taken off and 0.5 stays for the next step.
    runFrames(slow, texture, {{0.0, 1, 0}, {50.0, 0, 0}, {99.0, 0, 0}, {100.5, 1, 1}});
    EXPECT_EQ(slow.find(texture)->accumulator, 0.5f);
}

// The 30 priming steps all happen at time 0.0 and yield one image. After that the texture follows
// its interval of 1 s: nothing at 0.5, and step 31 at 1.0.
TEST(ProceduralPacing, PrimingStepsInsideTheFirstUpdateOnly) {
    ProceduralTextureCache cache;
    runFrames(cache, pacedTexture(1, 1, 30), {{0.0, 1, 30}, {0.5, 0, 30}, {1.0, 1, 31}});
}

// Ten intervals of 0.1 s pass between the two updates, yet only one step is made. The accumulator
// is cut down to 0.1 instead of keeping the other nine, so a long pause does not lead to a burst
// of catching up.
TEST(ProceduralPacing, ALateUpdateStepsOnceAndKeepsOneIntervalOfDebt) {
    ProceduralTextureCache cache;
    UTexture* texture = pacedTexture(10, 10);
    runFrames(cache, texture, {{0.0, 1, 0}, {1.0, 1, 1}});
    EXPECT_EQ(cache.find(texture)->accumulator, 0.1f);
    // The debt makes the next update due almost at once.
    runFrames(cache, texture, {{1.001, 1, 2}});
}

TEST(ProceduralPacing, AnAccumulatorBetweenTheIntervalsCarriesTheRest) {
    // At most 20 and at least 5 steps a second: intervals of 0.05 s and 0.2 s. A step taken with less than
    // the maximum interval gathered empties the accumulator.
    ProceduralTextureCache cache;
    // 0.125 s lies between the two intervals, so the step is due but the accumulator drops to 0.
    // The next update at 0.4375 therefore gathers 0.4375 - 0.125 = 0.3125.
    UTexture* texture = pacedTexture(20, 5);
    runFrames(cache, texture, {{0.0, 1, 0}, {0.125, 1, 1}});
    EXPECT_EQ(cache.find(texture)->accumulator, 0.0f);
    // 0.3125 gathered: at least the maximum interval 0.2 and not twice it: 0.2 is taken off.
    runFrames(cache, texture, {{0.4375, 1, 2}});
    EXPECT_FLOAT_EQ(cache.find(texture)->accumulator, 0.3125f - 0.2f);
}

// 12 is not a power of two, so the texture is not simulated. The caller still gets one image of
// the right size with alpha 0 in every pixel, and later times give nothing.
TEST(ProceduralPacing, ASizeThatIsNotAPowerOfTwoGivesOneTransparentImage) {
    ProceduralTextureCache cache;
    UTexture* texture = test::makeTexture("Fire.FireTexture", "Odd", 12, 8);
    // A rate of 0 would make a usable texture step at each new time, so the stepCount of 0 below
    // comes from the size and not from pacing.
    test::setProperty(texture, offsets::Texture::MaxFrameRate, 0.0f);
    std::vector<uint8_t> out;
    uint32_t width = 0, height = 0;
    EXPECT_EQ(cache.update(texture, out, width, height, 0.0), 1);
    EXPECT_EQ(width, 12u);
    EXPECT_EQ(height, 8u);
    ASSERT_EQ(out.size(), 12u * 8u * 4u);
    for (size_t i = 3; i < out.size(); i += 4)
        EXPECT_EQ(out[i], 0) << i;
    out.clear();
    EXPECT_EQ(cache.update(texture, out, width, height, 1.0), 0);
    EXPECT_EQ(cache.find(texture)->stepCount, 0);
}

// With a 0 x 0 level the size is read from UClamp and VClamp. A clamp below one is raised to 1, so
// 16 and -3 give 16 x 1, which counts as a valid size.
TEST(ProceduralPacing, TheSizeComesFromTheClampsWithoutAMipLevel) {
    ProceduralTextureCache cache;
    UTexture* texture = test::makeTexture("Fire.FireTexture", "Clamped", 0, 0);
    test::setProperty(texture, offsets::Bitmap::UClamp, int32_t{16});
    test::setProperty(texture, offsets::Bitmap::VClamp, int32_t{-3});
    std::vector<uint8_t> out;
    uint32_t width = 0, height = 0;
    EXPECT_EQ(cache.update(texture, out, width, height, 0.0), 1);
    EXPECT_EQ(width, 16u);
    EXPECT_EQ(height, 1u);
    EXPECT_EQ(cache.find(texture)->valid, 1);
}

// PrimeCount 30 and a rate of 1 per second are set to show that neither applies here: primed stays
// 0, and images come at 0.25 and 0.26 although no full second has passed.
TEST(ProceduralPacing, RealTimeIceGivesAnImageAtEveryNewTimeWithoutPriming) {
    UTexture* source = test::makeTexture("Engine.Texture", "IceSource", 8, 8, std::vector<uint8_t>(64, 5));
    UTexture* glass = test::makeTexture("Engine.Texture", "IceGlass", 8, 8, std::vector<uint8_t>(64, 0));
    UTexture* ice = test::makeTexture("Fire.IceTexture", "RealTime", 8, 8);
    test::setProperty(ice, offsets::IceTexture::SourceTexture, static_cast<UObject*>(source));
    test::setProperty(ice, offsets::IceTexture::GlassTexture, static_cast<UObject*>(glass));
    test::setProperty(ice, offsets::IceTexture::TimeMethod, uint8_t{1});
    test::setProperty(ice, offsets::IceTexture::HorizPanSpeed, uint8_t{138}); // h = 10: 20 texels a second leftwards
    test::setProperty(ice, offsets::Texture::PrimeCount, uint8_t{30});
    test::setProperty(ice, offsets::Texture::MaxFrameRate, 1.0f);

    ProceduralTextureCache cache;
    std::vector<uint8_t> out;
    uint32_t width = 0, height = 0;
    EXPECT_EQ(cache.update(ice, out, width, height, 0.0), 1);
    // The pointer is kept across later updates, so the cache must leave a state at its address
    // while it updates the same texture.
    const ProceduralState* state = cache.find(ice);
    EXPECT_EQ(state->primed, 0);
    EXPECT_EQ(state->masterCount, 0.0f); // dt 0 on the first update
    EXPECT_EQ(cache.update(ice, out, width, height, 0.0), 0);
    EXPECT_EQ(cache.update(ice, out, width, height, 0.25), 1);
    // Real time advances the count by 120 a second: 0.25 * 120 = 30.
    EXPECT_EQ(state->masterCount, 30.0f);
    EXPECT_EQ(state->uDisplace, -5.0f); // 2 * 10 * 0.25 to the left
    EXPECT_EQ(cache.update(ice, out, width, height, 0.26), 1);
}

TEST(ProceduralPacing, OutputUsesAPaletteOfAtLeast256ColoursElseGrey) {
    // An ice texture without glass shows its source, enlarged; index 0 stays transparent.
    std::vector<uint8_t> bytes = {0, 1, 2, 3, 200, 201, 202, 255};
    std::vector<uint8_t> data;
    // Eight equal rows, so the first eight output pixels are enough to check each index.
    for (int i = 0; i < 8; ++i)
        data.insert(data.end(), bytes.begin(), bytes.end());
    UTexture* source = test::makeTexture("Engine.Texture", "Shown", 8, 8, data);
    UTexture* ice = test::makeTexture("Fire.IceTexture", "Shower", 8, 8);
    test::setProperty(ice, offsets::IceTexture::SourceTexture, static_cast<UObject*>(source));

    ProceduralTextureCache grey;
    std::vector<uint8_t> out;
    uint32_t width = 0, height = 0;
    ASSERT_EQ(grey.update(ice, out, width, height, 0.0), 1);
    for (size_t i = 0; i < 8; ++i) {
        uint8_t v = bytes[i];
        EXPECT_EQ(out[4 * i], v);
        EXPECT_EQ(out[4 * i + 1], v);
        EXPECT_EQ(out[4 * i + 2], v);
        EXPECT_EQ(out[4 * i + 3], v ? 255 : 0);
    }

    auto* palette = test::makeObject<UPalette>("Colours", test::package("Test"));
    // The low three bytes become the first three output bytes. The top byte 0x77 must not show up:
    // alpha depends on the index alone. Index 200 gives 200, 55, 100, 255.
    for (uint32_t c = 0; c < 256; ++c)
        palette->colors.push_back(c | (255 - c) << 8 | (c / 2) << 16 | 0x77u << 24);
    // The palette hangs on the source, not on the ice texture, which has none of its own here.
    test::setProperty(source, offsets::Bitmap::Palette, static_cast<UObject*>(palette));
    // A new cache each time, because the earlier one would give no image for the same time 0.0.
    ProceduralTextureCache coloured;
    ASSERT_EQ(coloured.update(ice, out, width, height, 0.0), 1);
    for (size_t i = 0; i < 8; ++i) {
        uint8_t v = bytes[i];
        EXPECT_EQ(out[4 * i], v);
        EXPECT_EQ(out[4 * i + 1], 255 - v);
        EXPECT_EQ(out[4 * i + 2], v / 2);
        EXPECT_EQ(out[4 * i + 3], v ? 255 : 0);
    }

    palette->colors.resize(255); // too few colours: grey again
    ProceduralTextureCache shortPalette;
    ASSERT_EQ(shortPalette.update(ice, out, width, height, 0.0), 1);
    // Second byte of the fifth pixel, index 200: grey gives 200 where the palette would have given
    // 55.
    EXPECT_EQ(out[4 * 4 + 1], 200);
}

} // namespace
} // namespace hv
