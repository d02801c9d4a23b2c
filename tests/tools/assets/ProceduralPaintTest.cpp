// Painting sparks and drops: the records each type writes, worked out by hand from fixed FX values, and
// strokes of pointer steps.
#include "assets/textures/ProceduralPaint.h"

#include "core/ScriptValues.h"
#include "package/resources/UFireTexture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace hv {
namespace {

namespace fire = offsets::FireTexture;
namespace water = offsets::WaterTexture;
namespace fractal = offsets::FractalTexture;

using Bytes = std::array<uint8_t, 8>;

// Paints on small fire and water textures with fixed parameters and compares the stored records
// byte for byte. Sparks are read from the texture's sparks list, with their count in the script
// value NumSparks; drops lie in the property block itself, with their count in NumDrops. Some
// tests add a record directly, the others send pointer steps through stroke to paintProcedural. A
// PaintToolState carries the buttons and the line start from one step to the next, so the steps of
// one drag must share it.
Bytes bytesOf(const Spark& spark) {
    Bytes bytes;
    std::memcpy(bytes.data(), &spark, sizeof spark);
    return bytes;
}

UTexture* makeTextureOf(const char* className, uint32_t size) {
    // The counter gives each texture a name of its own (Painted1, Painted2), so that a test can
    // make several.
    static int made = 0;
    test::prepareEngineAndFireClasses();
    auto* texture =
        dynamic_cast<UTexture*>(test::makeScriptObject(className, "Painted" + std::to_string(++made)));
    // The single level carries the size that bounds painting: at size 16 the texels run from 0 to
    // 15.
    MipMap level;
    level.uSize = size;
    level.vSize = size;
    texture->mips.push_back(level);
    return texture;
}

// A 16 × 16 fire texture with FX values that give each parameter byte a distinct result.
UFireTexture* makeFire(uint8_t sparkType, int32_t sparksLimit = 64) {
    // The type byte, the FX bytes and the phases are passed as uint8_t and the two counts as
    // int32_t, because the argument's type is all that tells setScriptValueAt what kind of value
    // lies at the offset.
    auto* texture = dynamic_cast<UFireTexture*>(makeTextureOf("Fire.FireTexture", 16));
    setScriptValueAt(*texture, fire::SparkType, sparkType);
    setScriptValueAt(*texture, fire::FX_Heat, uint8_t{200});
    setScriptValueAt(*texture, fire::FX_Size, uint8_t{40});
    setScriptValueAt(*texture, fire::FX_AuxSize, uint8_t{7});
    setScriptValueAt(*texture, fire::FX_Area, uint8_t{30});
    setScriptValueAt(*texture, fire::FX_Frequency, uint8_t{9});
    setScriptValueAt(*texture, fire::FX_Phase, uint8_t{5});
    setScriptValueAt(*texture, fire::FX_HorizSpeed, uint8_t{140});
    setScriptValueAt(*texture, fire::FX_VertSpeed, uint8_t{100});
    setScriptValueAt(*texture, fractal::GlobalPhase, uint8_t{3});
    setScriptValueAt(*texture, fractal::DrawPhase, uint8_t{10});
    setScriptValueAt(*texture, fractal::AuxPhase, uint8_t{20});
    setScriptValueAt(*texture, fire::SparksLimit, sparksLimit);
    // Starts at 0 to match the empty sparks list; CountsFromTheFileAreBounded sets the two apart
    // on purpose.
    setScriptValueAt(*texture, fire::NumSparks, int32_t{0});
    return texture;
}

UTexture* makeWater(uint8_t dropType) {
    // Larger than the fire texture, so that the tests can use positions such as (33, 20) and (60,
    // 60).
    UTexture* texture = makeTextureOf("Fire.WaveTexture", 64);
    setScriptValueAt(*texture, water::DropType, dropType);
    setScriptValueAt(*texture, water::FX_Frequency, uint8_t{100});
    setScriptValueAt(*texture, water::FX_Phase, uint8_t{5});
    setScriptValueAt(*texture, water::FX_Depth, uint8_t{77});
    setScriptValueAt(*texture, water::FX_Size, uint8_t{33});
    setScriptValueAt(*texture, fractal::GlobalPhase, uint8_t{3});
    setScriptValueAt(*texture, water::NumDrops, int32_t{0});
    return texture;
}

int32_t numSparks(const UObject& texture) {
    return scriptValueAt<int32_t>(texture, fire::NumSparks);
}

int32_t numDrops(const UObject& texture) {
    return scriptValueAt<int32_t>(texture, water::NumDrops);
}

Bytes dropAt(const UObject& texture, int32_t index) {
    // Records are 8 bytes apart from water::Drops on, so index 2 starts 16 bytes in. The index is
    // widened before it is multiplied.
    return scriptValueAt<Bytes>(texture, water::Drops + 8 * static_cast<uint64_t>(index));
}

// One pointer step per entry, as the canvas makes them.
struct Step {
    // Texel coordinates, signed because a step may lie outside the texture, as (2, −1) does in
    // FireStrokes.
    int32_t x;
    int32_t y;
    bool left;
    bool right;
};

// Goes on from whatever the tool holds. A second call with the left button still down is a drag,
// not a press; for a new press, a step with the button up must come between or the tool must be
// fresh.
void stroke(UTexture& texture, PaintToolState& tool, std::initializer_list<Step> steps) {
    for (const Step& step : steps)
        paintProcedural(texture, tool, step.x, step.y, step.left, step.right);
}

TEST(ProceduralPaint, TheGeneratorGivesBits16To23OfTheNextState) {
    // 625341585 × 1103515245 + 12345 = 0x...F073D2A, bits 16 to 23 0x73, and so on.
    uint32_t state = 625341585u;
    // A braced list evaluates its elements from left to right, so the calls that advance the state
    // run in the order in which the bytes are expected. The first, 0x73, is 115.
    const std::vector<uint8_t> bytes = {nextRandomByte(state), nextRandomByte(state), nextRandomByte(state),
                                        nextRandomByte(state)};
    EXPECT_EQ(bytes, (std::vector<uint8_t>{115, 110, 225, 196}));
}

TEST(ProceduralPaint, EachSparkTypeWritesItsRecord) {
    // The record holds type, heat, x and y, then four bytes whose use depends on the type.
    // Differences are kept modulo 256: in type 11 the last byte is VertSpeed 100 − 128 = −28,
    // stored as 228. In types 20 and 21 it is 255 − FX_Size 40 = 215.
    struct Case {
        uint8_t type;
        Bytes bytes;
    };
    // Pressed at (4, 6): heat FX_Heat 200; HorizSpeed 140 − 128 = 12; 127 − VertSpeed 100 = 27;
    // FX_Frequency 9 × GlobalPhase 3 + FX_Phase 5 = 32.
    const Case cases[] = {
        {0, {0, 200, 4, 6, 0, 0, 0, 0}},          {1, {1, 200, 4, 6, 40, 7, 0, 0}},
        {2, {2, 30, 4, 6, 0, 0, 0, 9}},           {7, {7, 200, 4, 6, 0, 0, 40, 0}},
        {9, {9, 200, 4, 6, 32, 40, 0, 12}},       {11, {11, 40, 4, 6, 5, 9, 12, 228}},
        {12, {12, 200, 4, 6, 32, 40, 0, 12}},     {13, {13, 200, 4, 6, 12, 27, 0, 6}},
        {15, {15, 200, 4, 6, 128, 40, 128, 225}}, {17, {17, 200, 4, 6, 0, 0, 30, 0}},
        {20, {20, 200, 4, 6, 12, 27, 0, 215}},    {21, {21, 200, 4, 6, 12, 27, 30, 215}},
        {22, {22, 200, 4, 6, 200, 0, 0, 0}},      {23, {23, 0, 4, 6, 0, 0, 0, 0}},
        {25, {25, 200, 4, 6, 0, 0, 40, 96}},      {26, {26, 200, 4, 6, 5, 40, 9, 225}},
        {28, {28, 200, 4, 6, 5, 128, 128, 9}},    {29, {29, 200, 4, 6, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        UFireTexture* texture = makeFire(c.type);
        // A fresh tool for each case makes its single step a press.
        PaintToolState tool;
        stroke(*texture, tool, {{4, 6, true, false}});
        ASSERT_EQ(numSparks(*texture), 1) << int{c.type};
        // The list must be as long as the count says. ASSERT_EQ ends the test here, where
        // EXPECT_EQ would go on to read sparks[0] of an empty list.
        ASSERT_EQ(texture->sparks.size(), 1u);
        EXPECT_EQ(bytesOf(texture->sparks[0]), c.bytes) << int{c.type};
        if (c.type == 2) {
            // DrawPhase starts at 10 in makeFire and moves on by 5, the value of FX_Phase.
            EXPECT_EQ(scriptValueAt<uint8_t>(*texture, fractal::DrawPhase), 15);
        }
        if (c.type == 22) {
            EXPECT_EQ(scriptValueAt<uint8_t>(*texture, fire::StarStatus), 1);
        }
    }
}

TEST(ProceduralPaint, SparkEdgeValues) {
    // Type 13 at FX_Size 255 divides by 256, not by the byte 0.
    UFireTexture* wide = makeFire(13);
    setScriptValueAt(*wide, fire::FX_Size, uint8_t{255});
    PaintToolState tool;
    // Calling addSpark directly leaves out the press and drag handling of paintProcedural, so only
    // the record's values are tested.
    addSpark(*wide, tool, 1, 1);
    EXPECT_EQ(wide->sparks[0].d, 0);
    // Type 11 without speeds turns into 30, then 29.
    for (auto [horizontal, vertical, type] :
         std::initializer_list<std::array<int, 3>>{{128, 100, 30}, {140, 128, 29}, {128, 128, 29}}) {
        // A speed byte of 128 means standing still, since 128 is subtracted from it. With only the
        // horizontal speed at 128 the type ends as 30; with the vertical one at 128 it ends as 29,
        // whatever the horizontal speed is.
        UFireTexture* still = makeFire(11);
        setScriptValueAt(*still, fire::FX_HorizSpeed, static_cast<uint8_t>(horizontal));
        setScriptValueAt(*still, fire::FX_VertSpeed, static_cast<uint8_t>(vertical));
        addSpark(*still, tool, 1, 1);
        EXPECT_EQ(still->sparks[0].type, type) << horizontal << " " << vertical;
    }
    // The largest phase product wraps: 255 × 255 + 255 = 65280, low byte 0.
    UFireTexture* phase = makeFire(12);
    setScriptValueAt(*phase, fire::FX_Frequency, uint8_t{255});
    setScriptValueAt(*phase, fire::FX_Phase, uint8_t{255});
    setScriptValueAt(*phase, fractal::GlobalPhase, uint8_t{255});
    addSpark(*phase, tool, 1, 1);
    EXPECT_EQ(phase->sparks[0].a, 0);
    // Type 3: the heat is a generator byte, the rest by hand.
    UFireTexture* random = makeFire(3);
    addSpark(*random, tool, 1, 1);
    // 55 is 255 − FX_Heat 200 and the 9 below is FX_Frequency. Byte 1 depends on the generator's
    // state, so it is not compared.
    EXPECT_EQ(bytesOf(random->sparks[0])[6], 55);
    EXPECT_EQ(bytesOf(random->sparks[0])[7], 9);
}

TEST(ProceduralPaint, MirroredSparksAndTheirCopies) {
    // Pressed at 2 (PenDownX 2), FX_Size 4: t = 8; dragged to 6, t − 2x = −4 mirrors the spark to 2.
    UFireTexture* mirrored = makeFire(9);
    setScriptValueAt(*mirrored, fire::FX_Size, uint8_t{4});
    setScriptValueAt(*mirrored, fire::DrawMode, uint8_t{1});
    PaintToolState tool;
    // t is twice the pressed x plus FX_Size: 2 × 2 + 4 = 8. At the press, t − 2x = 4 is not
    // negative and x stays 2. At 6 it is 8 − 12 = −4, and 6 − 4 = 2.
    stroke(*mirrored, tool, {{2, 5, true, false}, {6, 5, true, false}});
    ASSERT_EQ(numSparks(*mirrored), 2);
    EXPECT_EQ(bytesOf(mirrored->sparks[0]), (Bytes{9, 200, 2, 5, 32, 4, 0, 12}));
    // The mirrored spark also flies the other way: its last byte is −12, stored as 256 − 12 = 244.
    // The y of 5 is unchanged.
    EXPECT_EQ(bytesOf(mirrored->sparks[1]), (Bytes{9, 200, 2, 5, 32, 4, 0, 244}));

    struct Case {
        uint8_t drawMode;
        int32_t limit;
        std::vector<uint8_t> phases;
    };
    // Draw modes 2, 3 and 4 spread that many copies over the 256 phase steps, 128, 85 and 64
    // apart: mode 3 gives 32, 117 and 202. The copies are added together or not at all, so mode 4
    // with room for three still writes only the first spark. Mode 5 makes no copies.
    const Case cases[] = {
        {2, 2, {32, 160}},          {2, 1, {32}}, {3, 3, {32, 117, 202}}, {3, 2, {32}},
        {4, 4, {32, 96, 160, 224}}, {4, 3, {32}}, {5, 9, {32}},
    };
    for (const Case& c : cases) {
        UFireTexture* texture = makeFire(10, c.limit);
        setScriptValueAt(*texture, fire::DrawMode, c.drawMode);
        PaintToolState fresh;
        addSpark(*texture, fresh, 4, 6);
        std::vector<uint8_t> phases;
        for (const Spark& spark : texture->sparks) {
            phases.push_back(spark.a);
            EXPECT_EQ(bytesOf(spark)[1], 200);
            // Type 10 keeps this byte 0 in the copies too; only the phase differs between them.
            EXPECT_EQ(bytesOf(spark)[6], 0);
        }
        EXPECT_EQ(phases, c.phases) << int{c.drawMode} << " " << c.limit;
        EXPECT_EQ(numSparks(*texture), static_cast<int32_t>(c.phases.size()));
    }
}

TEST(ProceduralPaint, FireStrokes) {
    {
        SCOPED_TRACE("a press and release without moving add one spark");
        UFireTexture* texture = makeFire(5);
        PaintToolState tool;
        stroke(*texture, tool, {{3, 3, true, false}});
        // Copied before the release, so that the comparison below shows that letting go leaves the
        // record unchanged.
        const Bytes pressed = bytesOf(texture->sparks.at(0));
        stroke(*texture, tool, {{3, 3, false, false}});
        EXPECT_EQ(numSparks(*texture), 1);
        EXPECT_EQ(bytesOf(texture->sparks.at(0)), pressed);
        // PenDownX held the 3 of the press and is cleared on release.
        EXPECT_EQ(scriptValueAt<uint8_t>(*texture, fire::PenDownX), 0);
    }
    {
        SCOPED_TRACE("a drag of type 0 follows the line without its end");
        UFireTexture* texture = makeFire(0);
        PaintToolState tool;
        stroke(*texture, tool, {{0, 0, true, false}, {5, 2, true, false}, {15, 2, true, false}});
        std::vector<std::pair<int, int>> points;
        for (const Spark& spark : texture->sparks)
            points.emplace_back(spark.x, spark.y);
        // The press gives the first (0, 0). The line to (5, 2) starts at (0, 0) again and gives
        // five points, with y rounded from 2x / 5: at x = 2, 0.8 becomes 1. The line to (15, 2)
        // gives the last ten, 1 + 5 + 10 = 16. Leaving out each line's end keeps (5, 2) from being
        // added twice.
        const std::vector<std::pair<int, int>> expected = {{0, 0},  {0, 0},  {1, 0},  {2, 1}, {3, 1}, {4, 2},
                                                           {5, 2},  {6, 2},  {7, 2},  {8, 2}, {9, 2}, {10, 2},
                                                           {11, 2}, {12, 2}, {13, 2}, {14, 2}};
        EXPECT_EQ(points, expected);
        EXPECT_EQ(numSparks(*texture), 16);
    }
    {
        SCOPED_TRACE("a line spark stretches from its start and closes on release");
        // The two frequencies matter only at the release, which treats 0 differently.
        for (uint8_t frequency : std::initializer_list<uint8_t>{9, 0}) {
            UFireTexture* texture = makeFire(23);
            setScriptValueAt(*texture, fire::FX_Frequency, frequency);
            PaintToolState tool;
            stroke(*texture, tool, {{2, 3, true, false}, {8, 6, true, false}});
            EXPECT_EQ(tool.lineStartX, 2);
            EXPECT_EQ(tool.lineStartY, 3);
            // Dragging changes the spark made by the press and adds no further ones.
            ASSERT_EQ(numSparks(*texture), 1);
            // The end lies (6, 3) from the start. Bit 0 is kept for the sign, so 6 stays 6 but 3
            // is stored as 2.
            EXPECT_EQ(bytesOf(texture->sparks[0]), (Bytes{23, 203, 2, 3, 6, 2, 0, 0}));
            // Bit 0 carries the sign of an offset: −2 is stored as 3.
            stroke(*texture, tool, {{0, 3, true, false}});
            EXPECT_EQ(bytesOf(texture->sparks[0]), (Bytes{23, 203, 2, 3, 3, 0, 0, 0}));
            stroke(*texture, tool, {{3, 4, true, false}});
            // Offsets of 1 and 1 lose their low bit and become 0. A line without length gets heat
            // 0, the same record as right after the press.
            EXPECT_EQ(bytesOf(texture->sparks[0]), (Bytes{23, 0, 2, 3, 0, 0, 0, 0}));
            stroke(*texture, tool, {{3, 4, false, false}});
            // The last byte is 0 while the line is being drawn. The release puts FX_Frequency
            // there, or 1 in place of 0, so a closed line differs from an open one.
            EXPECT_EQ(texture->sparks[0].d, frequency != 0 ? frequency : 1);
            EXPECT_EQ(numSparks(*texture), 1);
        }
    }
    {
        SCOPED_TRACE("both buttons pressed at once erase the new spark");
        UFireTexture* texture = makeFire(5);
        PaintToolState tool;
        // The add has to run before the erase within the step; the other way round, the new spark
        // would remain.
        stroke(*texture, tool, {{7, 7, true, true}});
        EXPECT_EQ(numSparks(*texture), 0);
        EXPECT_TRUE(texture->sparks.empty());
    }
    {
        SCOPED_TRACE(
            "one right click removes every spark within 12 steps across and down, the moved-in ones too");
        UFireTexture* texture = makeFire(5);
        PaintToolState tool;
        // The list becomes (5, 5), (15, 15), (5, 5), (5, 5). If the last spark fills each gap,
        // removing index 0 brings another (5, 5) there twice, and a scan that moved on after a
        // removal would skip it.
        stroke(*texture, tool,
               {{5, 5, true, false},
                {5, 5, false, false},
                {15, 15, true, false},
                {15, 15, false, false},
                {5, 5, true, false},
                {5, 5, false, false},
                {5, 5, true, false},
                {5, 5, false, false}});
        ASSERT_EQ(numSparks(*texture), 4);
        // (15, 15) is 14 steps from (11, 5), though less than 12 away in a straight line.
        stroke(*texture, tool, {{11, 5, false, true}});
        ASSERT_EQ(numSparks(*texture), 1);
        EXPECT_EQ(texture->sparks.size(), 1u);
        EXPECT_EQ(texture->sparks[0].x, 15);
        // Held still, the right button erases only on its press.
        stroke(*texture, tool, {{11, 5, true, true}, {11, 5, true, true}, {11, 5, false, true}});
        EXPECT_EQ(numSparks(*texture), 2);
    }
    {
        SCOPED_TRACE("texels outside the texture add nothing");
        UFireTexture* texture = makeFire(5);
        PaintToolState tool;
        // The release in the middle makes (2, −1) a press of its own. The x of 16 is the first one
        // past the right edge.
        stroke(*texture, tool, {{16, 2, true, false}, {16, 2, false, false}, {2, -1, true, false}});
        EXPECT_EQ(numSparks(*texture), 0);
    }
}

TEST(ProceduralPaint, EachDropTypeWritesItsRecord) {
    // A record starts with the type, then a byte that depends on it (FX_Depth 77 in types 6, 9 and
    // 18), then the halved x and y. Type 6 keeps v with its low byte first, 0x24 before 0x09.
    struct Case {
        uint8_t type;
        Bytes bytes;
    };
    // Pressed at (21, 9): x / 2 = 10, y / 2 = 4; m = 100 × 3 + 5 = 305, low byte 49; type 6:
    // v = 65535 / 28 = 2340 = 0x0924, (2340 × 3 + 256 × 5) / 256 = 32.
    const Case cases[] = {
        {0, {0, 0, 10, 4, 0, 0, 0, 0}},         {1, {1, 49, 10, 4, 0, 0, 0, 100}},
        {6, {6, 77, 10, 4, 0, 32, 0x24, 0x09}}, {9, {9, 77, 10, 4, 0, 0, 0, 33}},
        {12, {12, 49, 10, 4, 0, 0, 100, 33}},   {18, {18, 77, 10, 4, 49, 0, 0, 25}},
        {20, {20, 0, 10, 4, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        UTexture* texture = makeWater(c.type);
        PaintToolState tool;
        stroke(*texture, tool, {{21, 9, true, false}});
        ASSERT_EQ(numDrops(*texture), 1) << int{c.type};
        EXPECT_EQ(dropAt(*texture, 0), c.bytes) << int{c.type};
        EXPECT_EQ(scriptValueAt<uint8_t>(*texture, fractal::DrawPhase), 1);
    }
    // A frequency above 127 turns 6 into 64 with f = 255 − 200 = 55: v = 65535 / 73 = 897 = 0x0381,
    // (897 × 3 + 1280) / 256 = 15.
    UTexture* fast = makeWater(6);
    setScriptValueAt(*fast, water::FX_Frequency, uint8_t{200});
    addDrop(*fast, 21, 9);
    // The stored type is 64, though DropType still says 6. Here too v has its low byte first.
    EXPECT_EQ(dropAt(*fast, 0), (Bytes{64, 77, 10, 4, 0, 15, 0x81, 0x03}));
}

TEST(ProceduralPaint, WaterStrokes) {
    struct Case {
        uint8_t type;
        int32_t drops;
    };
    // Types 8 to 17 except 16 add on a press only; the others on every step that moved.
    for (const Case& c : {Case{9, 1}, Case{16, 3}, Case{1, 3}}) {
        // Of the four steps, the second repeats the position of the press and adds nothing. The
        // types that follow the drag therefore get 3 drops, from x = 4, 6 and 8.
        UTexture* texture = makeWater(c.type);
        PaintToolState tool;
        stroke(*texture, tool,
               {{4, 4, true, false}, {4, 4, true, false}, {6, 4, true, false}, {8, 4, true, false}});
        EXPECT_EQ(numDrops(*texture), c.drops) << int{c.type};
    }
    // Drops sit at twice their stored coordinates: (20, 20) is within 12 of (32, 20), not of (33, 20).
    UTexture* texture = makeWater(0);
    PaintToolState tool;
    // The drop is stored as (10, 10) and measured as (20, 20): 13 steps from (33, 20), one too
    // many.
    stroke(*texture, tool, {{20, 20, true, false}, {20, 20, false, false}, {33, 20, false, true}});
    EXPECT_EQ(numDrops(*texture), 1);
    // The right button is still down from the call above; moving from 33 to 32 is what makes it
    // erase again. A distance of exactly 12 counts as within reach.
    stroke(*texture, tool, {{32, 20, false, true}});
    EXPECT_EQ(numDrops(*texture), 0);

    UTexture* full = makeWater(0);
    // Only the count is raised. At 256 the list takes no more drops, so the press leaves the
    // number as it is.
    setScriptValueAt(*full, water::NumDrops, int32_t{256});
    stroke(*full, tool, {{1, 1, true, false}});
    EXPECT_EQ(numDrops(*full), 256);
}

// Counts the file gave: a hover writes nothing back, and a stroke stays inside the lists.
TEST(ProceduralPaint, CountsFromTheFileAreBounded) {
    const auto snapshot = [](const UObject& texture) {
        // Copies the whole property block, so a write to any script value shows, not just one to
        // the counts. The sparks list lies outside the block and is checked separately.
        return std::vector<uint8_t>(texture.propertyBlock, texture.propertyBlock + texture.propertyBlockSize);
    };
    struct Case {
        int32_t numSparks;
        int32_t sparksLimit;
        int32_t afterPress;
        size_t listAfterPress;
        size_t listAfterErase;
    };
    // A count of −3 is taken as 0, so the press makes it 1. In the other cases the count is not
    // below the limit: the press adds nothing and leaves both the count and the empty list alone.
    // The erase then brings list and count into line, at 5, or at no more than 8192 for the count
    // of 1000000000.
    for (const Case& c :
         {Case{-3, 64, 1, 1, 1}, Case{1000000000, 1000000000, 1000000000, 0, 8192}, Case{5, -7, 5, 0, 5}}) {
        UFireTexture* texture = makeFire(5);
        setScriptValueAt(*texture, fire::NumSparks, c.numSparks);
        setScriptValueAt(*texture, fire::SparksLimit, c.sparksLimit);
        const std::vector<uint8_t> before = snapshot(*texture);
        PaintToolState tool;
        stroke(*texture, tool, {{1, 1, false, false}, {2, 1, false, false}, {3, 3, false, false}});
        EXPECT_EQ(snapshot(*texture), before) << c.numSparks;
        EXPECT_TRUE(texture->sparks.empty());
        stroke(*texture, tool, {{3, 3, true, false}});
        EXPECT_EQ(numSparks(*texture), c.afterPress) << c.numSparks;
        EXPECT_EQ(texture->sparks.size(), c.listAfterPress) << c.numSparks;
        // Erases far from the spark: (15, 15) is 24 steps from (3, 3). The records that fill up
        // the list are not removed either, so the sizes below show the bounding alone.
        stroke(*texture, tool, {{3, 3, false, false}, {15, 15, false, true}});
        EXPECT_EQ(texture->sparks.size(), c.listAfterErase) << c.numSparks;
        EXPECT_EQ(numSparks(*texture), static_cast<int32_t>(c.listAfterErase));
    }

    // The variable does not hide the namespace of the same name in water::NumDrops, because a name
    // before :: is looked up only among namespaces, types and templates.
    UTexture* water = makeWater(0);
    setScriptValueAt(*water, water::NumDrops, int32_t{300});
    const std::vector<uint8_t> before = snapshot(*water);
    PaintToolState tool;
    stroke(*water, tool, {{1, 1, false, false}, {9, 9, false, false}, {9, 9, true, false}});
    // The last step above is a press, so a count over 256 also stops a new drop from being
    // written.
    EXPECT_EQ(snapshot(*water), before);
    // The erase cuts the count from 300 to 256 and removes none of the remaining drops.
    stroke(*water, tool, {{60, 60, false, true}});
    EXPECT_EQ(numDrops(*water), 256);
}

} // namespace
} // namespace hv
