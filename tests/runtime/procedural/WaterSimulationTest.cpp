/*
 * Checks the water simulation and the ice movement step by step, mostly on hand-built states
 * rather than through the cache. initProceduralState reads a texture's properties into a
 * ProceduralState; stepProcedural then runs the drops, ripples half of the height field and draws
 * the pixels through renderTable. The field has half as many columns as the picture, and
 * successive passes alternate between odd and even rows, so results depend on how many passes came
 * before. The ice tests use a uniform glass and a source whose bytes name their own row and
 * column, which makes the place read visible in each pixel.
 */
#include "ProceduralFixture.h"

#include "vm/offsets/Offsets.h"
#include "vm/procedural/Procedural.h"
#include "vm/procedural/ProceduralTables.h"
#include "vm/procedural/WaterSimulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv {
namespace {

// Builds a wave texture with fixed light and amplitude settings and returns its initial state, not
// yet stepped. Tests compute their expected values from these settings, such as the light value
// 40, so changing one here changes those results.
ProceduralState waveState(uint32_t size, std::vector<Drop> drops = {}) {
    UTexture* wave = test::makeTexture("Fire.WaveTexture", "Wave", size, size);
    // The drops are copied byte for byte into the property block, so they have to fit the array
    // there. An empty vector may have a null data pointer, which memcpy must not be given.
    if (!drops.empty())
        std::memcpy(wave->propertyBlock + offsets::WaterTexture::Drops, drops.data(), drops.size() * sizeof(Drop));
    test::setProperty(wave, offsets::WaterTexture::NumDrops, static_cast<int32_t>(drops.size()));
    test::setProperty(wave, offsets::WaterTexture::WaveAmp, uint8_t{128});
    test::setProperty(wave, offsets::WaveTexture::BumpMapLight, uint8_t{40});
    test::setProperty(wave, offsets::WaveTexture::PhongRange, uint8_t{64});
    test::setProperty(wave, offsets::WaveTexture::PhongSize, uint8_t{32});
    ProceduralState state;
    initProceduralState(state, wave);
    return state;
}

// The field stores width / 2 cells a row, so a 16 x 16 texture has 16 rows of 8 cells. It returns
// a reference, so tests can also plant a height. Row and column are not wrapped here.
uint8_t& cell(ProceduralState& state, int row, int column) {
    return state.field[static_cast<size_t>(row * (state.width / 2) + column)];
}

uint8_t pixelAt(const ProceduralState& state, int x, int y) {
    return state.pixels[static_cast<size_t>(y * state.width + x)];
}

// A flat cell reads ripple[4 * 128 - 2 * 128 + 512] = ripple[768] = 128 and so keeps its height.
// The slope is 0 everywhere, which selects entry 512, the middle of the 1024 entries.
TEST(WaterSimulation, AFlatFieldStaysFlatAndRendersTheMiddleOfTheLightTable) {
    ProceduralState state = waveState(16);
    for (int step = 0; step < 3; ++step)
        stepProcedural(state);
    EXPECT_TRUE(std::all_of(state.field.begin(), state.field.end(), [](uint8_t v) { return v == 128; }));
    uint8_t middle = state.renderTable[512];
    EXPECT_TRUE(std::all_of(state.pixels.begin(), state.pixels.end(), [&](uint8_t v) { return v == middle; }));
    EXPECT_EQ(state.parity, 3);
}

TEST(WaterSimulation, TheLightTableFollowsTheSlopeAndTheHighlight) {
    // k = 512 is a flat surface: t = 0, a = pi/2, v = trunc(cos(pi/2 - lightA) * (256 - 32)); the highlight
    // needs s^2 > z^2 with z = 2 (float)(pi/2) - lightA.
    ProceduralState state = waveState(16);
    // With the light at 40 the angle is about 0.493, so v is trunc(0.473 * 224) = 105. Here z is
    // about 2.65 and s only 0.0625, so the highlight adds nothing. The casts to float repeat the
    // precision the table is built with.
    double lightA = static_cast<float>(40 * (3.14159265358979 / 255.0));
    double s = 32 / 512.0;
    double z = 2.0 * static_cast<double>(static_cast<float>(1.5707963267948966)) - lightA;
    int v = static_cast<int>(std::cos(1.5707963267948966 - lightA) * 224);
    if (s * s > z * z)
        v += static_cast<int>((s - std::fabs(z)) * 128 / s);
    EXPECT_EQ(state.renderTable[512], std::clamp(v, 0, 255));
    // Steep slopes either way light up or darken monotonically towards the ends.
    EXPECT_NE(state.renderTable[0], state.renderTable[1023]);
}

// The drop names cell 1, 1, and a drop's y covers the field rows 2y and 2y + 1, hence rows 2 and
// 3. A type zero drop takes its height from the last number, 200. runDrops is called alone first,
// so that no pass has spread the height yet.
TEST(WaterSimulation, ATypeZeroDropPutsItsValueIntoBothRowsBeforeEveryPass) {
    ProceduralState state = waveState(16, {Drop{0, 0, 1, 1, 0, 0, 0, 200}});
    runDrops(state);
    EXPECT_EQ(state.stepCount, 1);
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 8; ++column) {
            bool dropped = column == 1 && (row == 2 || row == 3);
            EXPECT_EQ(cell(state, row, column), dropped ? 200 : 128) << row << "," << column;
        }
    }
    // Four steps: the fourth pass rewrote the even rows after the drop, the odd row 3 still holds it.
    for (int step = 0; step < 4; ++step)
        stepProcedural(state);
    EXPECT_EQ(cell(state, 3, 1), 200);
    EXPECT_NE(cell(state, 2, 1), 200);
    // More than the two dropped cells differ from 128, so the wave has travelled outwards.
    EXPECT_GT(std::count_if(state.field.begin(), state.field.end(), [](uint8_t v) { return v != 128; }), 2);
}

TEST(WaterSimulation, TheRippleStepRewritesOneParityOfRows) {
    // A spike of 200 at row 0, column 3 of a 16 x 16 texture (8 columns): the odd rows that read row 0
    // (row 1 from above, row 15 from below, wrapping) take ripple[200 + 128 + 128 + 128 - 256 + 512] = 164
    // at columns 2 and 3.
    ProceduralState state = waveState(16);
    // With this table a pixel shows its slope directly: entry 512 gives 0, and a slope of -73
    // shows as the byte of -73.
    for (int k = 0; k < 1024; ++k)
        state.renderTable[static_cast<size_t>(k)] = static_cast<uint8_t>(k); // T(v) = v AND 255
    // The odd height makes the cleared bit and the rounding visible in the pixels below. In the
    // ripple it changes nothing: 201 gives index 841 and 200 gives 840, and both halve to 164.
    cell(state, 0, 3) = 201;
    rippleStep(state);
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 8; ++column) {
            int expected = 128;
            if (row == 0 && column == 3)
                expected = 201;
            if ((row == 1 || row == 15) && (column == 2 || column == 3))
                expected = 164;
            EXPECT_EQ(cell(state, row, column), expected) << row << "," << column;
        }
    }
    // The first row pair's shading (f = 0): the block of column j covers pixels 2j and 2j + 1. Slopes
    // across the spike are +73 and -73; halves of negative values round down.
    EXPECT_EQ(pixelAt(state, 5, 0), 72);                     // (201 - 128) with bit 0 cleared
    EXPECT_EQ(pixelAt(state, 4, 0), 36);                     // 73 >> 1
    EXPECT_EQ(pixelAt(state, 6, 0), 36);                     // (201 - 128) >> 1 from a2 - a0
    EXPECT_EQ(pixelAt(state, 9, 0), static_cast<uint8_t>(-74)); // -73 with bit 0 cleared
    EXPECT_EQ(pixelAt(state, 8, 0), static_cast<uint8_t>(-37)); // -73 >> 1 is -37
    EXPECT_EQ(pixelAt(state, 4, 1), 0);
    EXPECT_EQ(pixelAt(state, 5, 1), 0);

    // The second pass (f = -1) rewrites the even rows from their odd neighbours: at row 0, column 3 the
    // four neighbours are 164 and the old height 201: ripple[656 - 402 + 512] = 128.
    rippleStep(state);
    EXPECT_EQ(cell(state, 0, 3), 128);
    EXPECT_EQ(cell(state, 0, 4), 164); // 164 + 128 + 164 + 128 - 256
    EXPECT_EQ(cell(state, 1, 2), 164); // odd rows untouched
}

// The angle has 16 bits and wraps, so turning back by 0x1000 from 0 gives 0xF000 with high byte
// 240. For type 6, sine[16] = 176 and sine[80] = 245 shifted by 4 give 11 and 15, so the drop
// lands at x = 2 + 11 = 13 and y = 3 + 15 = 18, rows 36 and 37.
TEST(WaterSimulation, CirclingDropsTurnOppositeWays) {
    const auto& sine = proceduralTables().sine;
    for (uint8_t type : {uint8_t{6}, uint8_t{7}, uint8_t{64}, uint8_t{65}}) {
        // Angle 0, speed 0x1000: the high byte moves to 16 (6, 7) or 240 (64, 65).
        ProceduralState state = waveState(64, {Drop{type, 222, 2, 3, 0, 0, 0x00, 0x10}});
        runDrops(state);
        const Drop& d = state.drops[0];
        int b = type < 64 ? 16 : 240;
        EXPECT_EQ(d.b, b) << int{type};
        EXPECT_EQ(d.a, 0);
        int shift = (type == 6 || type == 64) ? 4 : 3;
        // The mask wraps at the 32 cells that a 64 pixel texture has across. Adding 64 to the
        // angle is a quarter turn, which makes the path a circle.
        int x = (2 + (sine[static_cast<size_t>(b)] >> shift)) & 31;
        int y = (3 + (sine[static_cast<size_t>((b + 64) & 255)] >> shift)) & 31;
        EXPECT_EQ(cell(state, 2 * y, x), 222) << int{type};
        EXPECT_EQ(cell(state, 2 * y + 1, x), 222) << int{type};
        // Only the new place holds 222, so the drop was drawn after it moved and not at its
        // starting point as well.
        EXPECT_EQ(std::count(state.field.begin(), state.field.end(), 222), 2);
    }
}

TEST(WaterSimulation, LinesSquaresAndCountersOfDrops) {
    // Type 10: the diagonal (x - k, y + k), k = 0..D/2, wrapping at the edge.
    ProceduralState line = waveState(16, {Drop{10, 99, 1, 0, 0, 0, 0, 6}});
    runDrops(line);
    for (int k = 0; k <= 3; ++k)
        EXPECT_EQ(cell(line, 2 * k, (1 - k) & 7), 99) << k;
    EXPECT_EQ(std::count(line.field.begin(), line.field.end(), 99), 8);

    // Type 17: a square of D/2 x D/2 cells.
    ProceduralState square = waveState(16, {Drop{17, 99, 6, 6, 0, 0, 0, 5}});
    runDrops(square);
    EXPECT_EQ(std::count(square.field.begin(), square.field.end(), 99), 8); // 2 x 2 cells, two rows each
    for (int row : {12, 13, 14, 15}) {
        EXPECT_EQ(cell(square, row, 6), 99) << row;
        EXPECT_EQ(cell(square, row, 7), 99) << row;
    }

    // Type 18 fires when its counter wraps: value above, its complement below.
    ProceduralState counter = waveState(16, {Drop{18, 0x30, 2, 2, 200, 0, 0, 60}});
    runDrops(counter);
    EXPECT_EQ(counter.drops[0].a, 4);
    EXPECT_EQ(cell(counter, 4, 2), 0x30);
    EXPECT_EQ(cell(counter, 5, 2), 0xCF);
    // 4 + 60 = 64 does not wrap, so the counter only moves on.
    runDrops(counter);
    EXPECT_EQ(counter.drops[0].a, 64);
}

// The 8 x 8 source is brought to 16 x 16 when the state is initialised, so each of its bytes
// covers a block of 2 x 2 pixels. The bytes run from 1 to 64 without repeats, so a pixel read from
// a wrong place shows up.
TEST(WaterSimulation, AHalfSizeWetSourceIsEnlargedTwice) {
    std::vector<uint8_t> data(64);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    UTexture* source = test::makeTexture("Engine.Texture", "Small", 8, 8, data);
    UTexture* wet = test::makeTexture("Fire.WetTexture", "Wet", 16, 16);
    test::setProperty(wet, offsets::WetTexture::SourceTexture, static_cast<UObject*>(source));
    test::setProperty(wet, offsets::WaterTexture::WaveAmp, uint8_t{0}); // no displacement
    ProceduralState state;
    initProceduralState(state, wet);
    ASSERT_EQ(state.source.size(), 256u);
    stepProcedural(state);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(pixelAt(state, x, y), data[static_cast<size_t>((y / 2) * 8 + x / 2)]) << x << "," << y;
    }
}

// The displacement is signed but stored in unsigned bytes, hence the cast when reading. At k =
// 200, -311 * 200 / 512 is -121.48 and is cut to -121; at k = 900 the result of 151 is limited to
// 127.
TEST(WaterSimulation, TheWetTableDisplacesBySignedSteps) {
    UTexture* source = test::makeTexture("Engine.Texture", "Same", 8, 8, std::vector<uint8_t>(64, 1));
    UTexture* wet = test::makeTexture("Fire.WetTexture", "Wet", 8, 8);
    test::setProperty(wet, offsets::WetTexture::SourceTexture, static_cast<UObject*>(source));
    test::setProperty(wet, offsets::WaterTexture::WaveAmp, uint8_t{200});
    ProceduralState state;
    initProceduralState(state, wet);
    // trunc((k - 511) * 200 / 512), within -128..127.
    const struct {
        int k;
        int value;
    } cases[] = {{0, -128}, {100, -128}, {200, -121}, {510, 0}, {511, 0}, {514, 1}, {900, 127}};
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int8_t>(state.renderTable[static_cast<size_t>(c.k)]), c.value) << c.k;
}

// Fills sourceData with the bytes it also gives the source texture, so the caller can work out
// expected pixels from the same data. The glass is uniform and therefore shifts each pixel by the
// same amount. TimeMethod is not set, so the ice advances per step and not by real time.
UTexture* iceTexture(uint8_t style, bool moveIce, float uDisplace, float vDisplace, uint8_t glassValue,
                     std::vector<uint8_t>& sourceData) {
    sourceData.resize(64);
    for (size_t i = 0; i < 64; ++i)
        sourceData[i] = static_cast<uint8_t>(10 * (i / 8) + i % 8); // row in the tens, column in the units
    UTexture* source = test::makeTexture("Engine.Texture", "IceSource", 8, 8, sourceData);
    UTexture* glass = test::makeTexture("Engine.Texture", "IceGlass", 8, 8, std::vector<uint8_t>(64, glassValue));
    UTexture* ice = test::makeTexture("Fire.IceTexture", "Ice", 8, 8);
    test::setProperty(ice, offsets::IceTexture::SourceTexture, static_cast<UObject*>(source));
    test::setProperty(ice, offsets::IceTexture::GlassTexture, static_cast<UObject*>(glass));
    test::setProperty(ice, offsets::IceTexture::PanningStyle, style);
    test::setProperty(ice, offsets::IceTexture::MoveIce, uint32_t{moveIce ? 1u : 0u});
    // 128 is the standstill of the panning speeds: 129 is a drift of one unit, and 138 one of ten.
    test::setProperty(ice, offsets::IceTexture::HorizPanSpeed, uint8_t{128});
    test::setProperty(ice, offsets::IceTexture::VertPanSpeed, uint8_t{128});
    test::setProperty(ice, offsets::IceTexture::UDisplace, uDisplace);
    test::setProperty(ice, offsets::IceTexture::VDisplace, vDisplace);
    return ice;
}

// Without moveIce the displacement of 2, 1 shifts the picture and the glass adds its value to the
// column: 2 + 3 = 5. With moveIce it shifts the glass instead, and as that is uniform, only the
// glass value remains visible.
TEST(WaterSimulation, IceMovesThePictureOrTheGlass) {
    std::vector<uint8_t> src;
    const struct {
        bool moveIce;
        uint8_t glass;
        int dx; // the column read, relative to x
        int dy;
    } cases[] = {{false, 0, 2, 1}, {false, 3, 5, 1}, {true, 0, 0, 0}, {true, 3, 3, 0}};
    for (const auto& c : cases) {
        ProceduralState state;
        initProceduralState(state, iceTexture(0, c.moveIce, 2.0f, 1.0f, c.glass, src));
        stepProcedural(state);
        EXPECT_EQ(state.uPosition, 2.0f);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(pixelAt(state, x, y), src[static_cast<size_t>(((y + c.dy) & 7) * 8 + ((x + c.dx) & 7))])
                    << x << "," << y << " moveIce " << c.moveIce;
            }
        }
    }
}

// One unit of panning speed is 2 texels a second, and a step counts as 1/120 s, which gives the
// 1/60. masterCount rises by one per step, matching the 120 a second of real-time ice.
TEST(WaterSimulation, IcePanningLosesOneSixtiethPerStep) {
    std::vector<uint8_t> src;
    UTexture* ice = iceTexture(0, false, 0.0f, 0.0f, 0, src);
    test::setProperty(ice, offsets::IceTexture::HorizPanSpeed, uint8_t{129});
    test::setProperty(ice, offsets::IceTexture::MasterCount, 1000.0f);
    ProceduralState state;
    initProceduralState(state, ice);
    stepProcedural(state);
    EXPECT_NEAR(state.uDisplace, -1.0 / 60.0, 1e-8);
    EXPECT_EQ(state.uPosition, state.uDisplace);
    EXPECT_EQ(state.vDisplace, 0.0f);
    EXPECT_EQ(state.masterCount, 1001.0f);
    for (int step = 1; step < 60; ++step)
        stepProcedural(state);
    // Sixty small float additions gather rounding errors, hence a wider tolerance than after one
    // step.
    EXPECT_NEAR(state.uDisplace, -1.0, 1e-5);
}

TEST(WaterSimulation, IceSwaysByItsPanningStyle) {
    // Style 3 sways only horizontally by nearest(sin(a) * amp * 0.5).
    std::vector<uint8_t> src;
    UTexture* ice = iceTexture(3, false, 0.0f, 0.0f, 0, src);
    test::setProperty(ice, offsets::IceTexture::MasterCount, 1000.0f);
    test::setProperty(ice, offsets::IceTexture::Amplitude, uint8_t{99});
    test::setProperty(ice, offsets::IceTexture::Frequency, uint8_t{1});
    ProceduralState state;
    initProceduralState(state, ice);
    stepProcedural(state);
    // The stored amplitude 99 and frequency 1 each count as one more, 100 and 2. After the step
    // masterCount is 1001, so a is about 2.402 and the sway is nearest(0.674 * 50) = 34 texels.
    double a = 0.0012000000569969416 * static_cast<double>(state.masterCount) * 2;
    EXPECT_EQ(state.uPosition, static_cast<float>(std::lrint(static_cast<float>(std::sin(a) * 100 * 0.5))));
    EXPECT_EQ(state.vPosition, 0.0f);
}

// nearestInt gives INT_MIN for values like these. That is a multiple of the texture size 8, so
// wrapped to the picture it is column or row 0. Only the glass value 2 is left, which shifts the
// columns and leaves the rows alone.
TEST(WaterSimulation, IcePositionsOutsideTheIntRangeReadAsZero) {
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f};
    for (float bad : odd) {
        std::vector<uint8_t> src;
        UTexture* ice = iceTexture(5, false, 0.0f, 0.0f, 2, src); // style 5 keeps the stored positions
        test::setProperty(ice, offsets::IceTexture::UPosition, bad);
        test::setProperty(ice, offsets::IceTexture::VPosition, bad);
        ProceduralState state;
        initProceduralState(state, ice);
        stepProcedural(state);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(pixelAt(state, x, y), src[static_cast<size_t>(y * 8 + ((x + 2) & 7))]) << bad;
        }
    }
}

// A 4 x 4 texture is too small for the ripple, so the step returns before the drops as well:
// stepCount, which runDrops raises, stays at 0 although a drop is set.
TEST(WaterSimulation, TinyTexturesNeverRipple) {
    ProceduralState state = waveState(4, {Drop{0, 0, 0, 0, 0, 0, 0, 200}});
    stepProcedural(state);
    EXPECT_EQ(state.stepCount, 0);
    EXPECT_EQ(state.parity, 0);
}

} // namespace
} // namespace hv
