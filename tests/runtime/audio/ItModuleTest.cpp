/*
 * Loads small IT modules built in memory and checks what ItModule and unpackItPattern make of
 * them. Well-formed ones come from writeItModule; the odd ones start from bareHeader or a written
 * module and have bytes cut or patched. Two outcomes are kept apart: load() returns false when the
 * header, the order list or the offset tables are unusable or shared headers ask for too much,
 * while a single bad entry still loads as an empty pattern, a default instrument or a sample
 * without data. The unpacking tests skip the file and pass packed bytes directly.
 */
#include "audio/ItModule.h"
#include "support/ItModuleWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace hv::audio {
namespace {

using test::ItCellSpec;
using test::ItModuleContents;
using test::ItSampleSpec;
using test::writeItModule;
using Bytes = std::vector<uint8_t>;

// IT files are little-endian, so the low byte goes first. The vector is not grown: both bytes must
// already exist.
void set16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void set32(Bytes& b, size_t at, uint32_t v) {
    set16(b, at, uint16_t(v));
    set16(b, at + 2, uint16_t(v >> 16));
}

// A header of 192 bytes, one order, with the counts given and room for their offset tables.
Bytes bareHeader(uint16_t instruments, uint16_t samples, uint16_t patterns) {
    // The tables begin at 0xC1, after the header and the order byte, in the order instruments,
    // samples, patterns, with 4 bytes an entry. One of each gives 193 + 12 = 205 bytes.
    Bytes b(0xC0 + 1 + 4 * (instruments + samples + patterns), 0);
    std::memcpy(b.data(), "IMPM", 4);
    set16(b, 0x20, 1);
    set16(b, 0x22, instruments);
    set16(b, 0x24, samples);
    set16(b, 0x26, patterns);
    // Above 0x200, the version from which instruments are read.
    set16(b, 0x2A, 0x214);
    return b;
}

// The unpacker fills cells that are already there, so the rows and the full grid are set up first.
// What the packed bytes do not mention stays an empty cell.
ItPattern unpacked(const Bytes& packed, uint16_t rows = 4) {
    ItPattern pattern;
    pattern.rows = rows;
    pattern.cells.assign(size_t(rows) * itColumns, ItCell{});
    unpackItPattern(packed, pattern);
    return pattern;
}

TEST(ItModuleLoad, HeaderOrdersAndTablesOfAWrittenModule) {
    ItModuleContents contents;
    contents.name = "Tiny Song";
    contents.speed = 4;
    contents.tempo = 140;
    contents.channelPan[3] = 200;
    // The markers 254 and 255 must come through as they are: the loader keeps the list as stored
    // and does not act on them.
    contents.orders = {1, 254, 0, 255};
    contents.patterns = {{}, {}};
    contents.patterns[1].rows = 8;
    contents.patterns[1].cells = {{.row = 2, .channel = 5, .note = 60, .instrument = 1, .volume = 40, .effect = {{7, 0x10}}}};
    ItModule module;
    ASSERT_TRUE(module.load(writeItModule(contents)));
    EXPECT_EQ(module.name, "Tiny Song");
    EXPECT_EQ(module.initialSpeed, 4);
    EXPECT_EQ(module.initialTempo, 140);
    EXPECT_EQ(module.channelPan[3], 200);
    EXPECT_EQ(module.channelPan[4], 32);
    EXPECT_EQ(module.orders, (std::vector<uint8_t>{1, 254, 0, 255}));
    ASSERT_EQ(module.patterns.size(), 2u);
    ASSERT_EQ(module.patterns[1].rows, 8);
    // The grid is full even though one cell was written: 8 rows of 64 channels make 512 cells.
    ASSERT_EQ(module.patterns[1].cells.size(), 8u * 64);
    EXPECT_EQ(module.patterns[1].cell(2, 5), (ItCell{60, 1, 40, 7, 0x10}));
    EXPECT_EQ(module.patterns[1].cell(2, 4), ItCell{});
    EXPECT_EQ(module.patterns[1].cell(3, 5), ItCell{});
}

TEST(ItModuleLoad, RefusesShortUntaggedOrderlessOrTruncatedTables) {
    // The smallest module: the header and one order.
    Bytes good = bareHeader(0, 0, 0);
    ASSERT_EQ(good.size(), 193u);
    ItModule ok;
    EXPECT_TRUE(ok.load(good));
    Bytes shortFile = good;
    shortFile.resize(191);
    Bytes headerOnly = good;
    headerOnly.resize(192);
    Bytes untagged = good;
    untagged[3] = 'N';
    Bytes noOrders = good;
    set16(noOrders, 0x20, 0);
    Bytes tables = bareHeader(1, 1, 1);
    tables.pop_back();
    // In turn: a cut header, a header whose one order is missing, a wrong tag, an order count of
    // 0, and tables that end one byte early, at 204 of 205 bytes.
    for (const Bytes* bytes : {&shortFile, &headerOnly, &untagged, &noOrders, &tables}) {
        ItModule module;
        EXPECT_FALSE(module.load(*bytes));
    }
}

TEST(ItModuleLoad, SamplesBecomeMonoFloats) {
    ItModuleContents contents;
    contents.patterns = {{}};
    // The frames are given as signed 16-bit values in all four specs. With convert 0 the stored
    // data is unsigned, and it must load to the same floats as its signed twin.
    ItSampleSpec signed16{.frames = {0, 16384, -32768, 32767}};
    ItSampleSpec unsigned16 = signed16;
    unsigned16.convert = 0;
    // Without flag 2 the sample has 8 bits, so only the high byte counts: 0x7F00 becomes 127, and
    // 127/128 is the largest value.
    ItSampleSpec signed8{.flags = 1, .frames = {0, 0x4000, -0x8000, 0x7F00}};
    ItSampleSpec unsigned8 = signed8;
    unsigned8.convert = 0;
    contents.samples = {signed16, unsigned16, signed8, unsigned8};
    ItModule module;
    ASSERT_TRUE(module.load(writeItModule(contents)));
    const std::vector<float> sixteen{0.0f, 0.5f, -1.0f, 32767.0f / 32768};
    const std::vector<float> eight{0.0f, 0.5f, -1.0f, 127.0f / 128};
    EXPECT_EQ(module.samples[0].data, sixteen);
    EXPECT_EQ(module.samples[1].data, sixteen);
    EXPECT_EQ(module.samples[2].data, eight);
    EXPECT_EQ(module.samples[3].data, eight);
    EXPECT_TRUE(module.samples[0].hasData());
}

TEST(ItModuleLoad, StereoSamplesAreTheMeanOfTheirTwoBlocks) {
    // A stereo unsigned 16-bit sample of Length 4: 16 bytes, the left block then the right one.
    ItModuleContents contents;
    contents.patterns = {{}};
    // The declared length counts frames of one channel, so it is 4 although 8 values are stored.
    // The second frame is (0 + 0.5) / 2 = 0.25, the last (−1 + 32767/32768) / 2 = −1/65536.
    contents.samples = {{.flags = 1 | 2 | 4, .convert = 0, .frames = {0, 0, 16384, -32768, 0, 16384, 16384, 32767},
                     .declaredLength = 4}};
    ItModule module;
    ASSERT_TRUE(module.load(writeItModule(contents)));
    EXPECT_EQ(module.samples[0].data, (std::vector<float>{0.0f, 0.25f, 0.5f, -1.0f / 65536}));
    // One byte short of the two blocks: no data.
    Bytes cut = writeItModule(contents);
    cut.pop_back();
    ItModule shortModule;
    ASSERT_TRUE(shortModule.load(cut));
    EXPECT_TRUE(shortModule.samples[0].data.empty());
    // The flag for present data is cleared along with the data, so the two always agree for this
    // sample.
    EXPECT_EQ(shortModule.samples[0].flags & 1, 0);
}

TEST(ItModuleLoad, SampleDataRules) {
    struct Case {
        const char* what;
        uint8_t flags;
        std::optional<uint32_t> length;
        bool hasData;
    };
    // Ten 16-bit frames take 20 bytes at the end of the file. A length of 11 would need 22, and
    // the sample is then dropped whole, not shortened.
    const Case cases[] = {
        {"plain", 1 | 2, {}, true},
        {"no data flag", 2, {}, false},
        {"compressed", 1 | 2 | 8, {}, false},
        {"length 0", 1 | 2, 0u, false},
        {"past the end", 1 | 2, 11u, false},
    };
    for (const Case& c : cases) {
        ItModuleContents contents;
        contents.patterns = {{}};
        contents.samples = {{.flags = c.flags, .frames = std::vector<int16_t>(10, 100), .declaredLength = c.length}};
        ItModule module;
        ASSERT_TRUE(module.load(writeItModule(contents))) << c.what;
        EXPECT_EQ(module.samples[0].hasData(), c.hasData) << c.what;
        EXPECT_EQ((module.samples[0].flags & 1) != 0, c.hasData) << c.what;
    }
}

TEST(ItModuleLoad, LoopEndIsCutToTheLengthAndAnEmptyLoopIsOff) {
    ItModuleContents contents;
    contents.patterns = {{}};
    const auto frames = std::vector<int16_t>(20, 1);
    // The first loop end, 50, lies past the 20 frames and becomes 20. The second loop begins and
    // ends at 10, so it has no frames to repeat and is off despite its flag.
    contents.samples = {{.flags = 1 | 2 | 0x10, .loopBegin = 4, .loopEnd = 50, .frames = frames},
                    {.flags = 1 | 2 | 0x10, .loopBegin = 10, .loopEnd = 10, .frames = frames}};
    ItModule module;
    ASSERT_TRUE(module.load(writeItModule(contents)));
    EXPECT_EQ(module.samples[0].loopEnd, 20u);
    EXPECT_TRUE(module.samples[0].loops());
    EXPECT_FALSE(module.samples[1].loops());
}

TEST(ItModuleLoad, InstrumentsOnlyFromCmwt0x200) {
    ItModuleContents contents;
    contents.flags |= 4;
    contents.patterns = {{}};
    test::ItInstrumentSpec ins{.fadeOut = 300, .defaultPan = 20};
    ins.sampleMap.fill(1);
    ins.volume = {.flags = 1, .nodes = {{64, 0}, {0, 10}}};
    std::vector<std::pair<int8_t, uint16_t>> many;
    // More nodes than are kept: of the 25 the first ten load, so the last one is node 9, with
    // value 9 at tick 18.
    for (uint16_t i = 0; i < 25; ++i)
        many.push_back({int8_t(i), uint16_t(2 * i)});
    ins.pan = {.flags = 1 | 2, .nodes = many};
    ins.pitch = {.flags = 1};
    contents.instruments = {ins};
    ItModule module;
    ASSERT_TRUE(module.load(writeItModule(contents)));
    const ItInstrument& loaded = module.instruments[0];
    EXPECT_EQ(loaded.fadeOut, 300);
    EXPECT_EQ(loaded.defaultPan, 20);
    // The note map was left as the spec has it, where a note maps to itself; the sample map was
    // filled with 1.
    EXPECT_EQ(loaded.noteMap[61], 61);
    EXPECT_EQ(loaded.sampleMap[61], 1);
    ASSERT_EQ(loaded.volumeEnvelope.nodes.size(), 2u);
    EXPECT_EQ(loaded.volumeEnvelope.nodes[1].tick, 10);
    ASSERT_EQ(loaded.panEnvelope.nodes.size(), 10u);
    EXPECT_EQ(loaded.panEnvelope.nodes[9].value, 9);
    EXPECT_EQ(loaded.panEnvelope.nodes[9].tick, 18);
    EXPECT_EQ(loaded.pitchEnvelope.flags, 0) << "an envelope without nodes is off";
    EXPECT_TRUE(module.usesInstruments());

    // One below the limit. The instrument keeps its place in the list, so numbering is unchanged,
    // but it holds defaults and nothing of what was written.
    contents.cmwt = 0x1FF;
    ItModule old;
    ASSERT_TRUE(old.load(writeItModule(contents)));
    ASSERT_EQ(old.instruments.size(), 1u);
    EXPECT_EQ(old.instruments[0].fadeOut, 0);
    EXPECT_EQ(old.instruments[0].defaultPan, 128);
    EXPECT_EQ(old.instruments[0].sampleMap[61], 0);
}

TEST(ItModuleLoad, PatternsOutsideTheDataAreSixtyFourEmptyRows) {
    ItModuleContents contents;
    contents.patterns = {{.rows = 2, .cells = {{.note = 60}}}, {.rows = 2}, {.rows = 2}};
    Bytes bytes = writeItModule(contents);
    const auto layout = test::itLayout(contents);
    // The second entry gets offset 0. The third points 7 bytes before the end, one too few for the
    // 8-byte pattern header.
    set32(bytes, layout.patternTable + 4, 0);
    set32(bytes, layout.patternTable + 8, uint32_t(bytes.size() - 7));
    ItModule module;
    ASSERT_TRUE(module.load(bytes));
    EXPECT_EQ(module.patterns[0].rows, 2);
    EXPECT_EQ(module.patterns[0].cell(0, 0).note, 60);
    for (int i : {1, 2}) {
        EXPECT_EQ(module.patterns[size_t(i)].rows, 64);
        EXPECT_TRUE(module.patterns[size_t(i)].cells.empty());
        // Such a pattern stores no cells at all, and cell() still has to answer for its last row
        // and channel.
        EXPECT_EQ(module.patterns[size_t(i)].cell(63, 63), ItCell{});
    }
}

TEST(ItModuleLoad, PackedLengthPastTheEndReadsWhatThereIs) {
    ItModuleContents contents;
    contents.patterns = {{.rows = 2, .cells = {{.row = 1, .channel = 2, .note = 50, .volume = 30}}}};
    Bytes bytes = writeItModule(contents);
    // The low two bytes of the table entry are enough, as this file is far smaller than 64 KB.
    const uint32_t at = uint32_t(bytes[test::itLayout(contents).patternTable]) |
                        uint32_t(bytes[test::itLayout(contents).patternTable + 1]) << 8;
    set16(bytes, at, 0xFFFF);
    bytes.resize(bytes.size() - 2); // the row end and the volume byte
    ItModule module;
    ASSERT_TRUE(module.load(bytes));
    // The note was read before the data ran out and is kept; the missing volume byte counts as no
    // volume.
    EXPECT_EQ(module.patterns[0].cell(1, 2), (ItCell{50, 0, itNoVolume, 0, 0}));
}

TEST(ItModuleLoad, OffsetsNearTwoToThe32DoNotWrap) {
    Bytes b = bareHeader(1, 1, 1);
    const size_t tables = 0xC1;
    for (size_t i = 0; i < 3; ++i)
        set32(b, tables + 4 * i, 0xFFFFFFF0u);
    ItModule module;
    ASSERT_TRUE(module.load(b));
    EXPECT_EQ(module.instruments[0].defaultPan, 128);
    EXPECT_FALSE(module.samples[0].hasData());
    EXPECT_EQ(module.patterns[0].rows, 64);

    // A stereo 16-bit length whose byte count wraps to 4 in 32 bits.
    ItModuleContents contents;
    contents.patterns = {{}};
    // 0x40000001 frames × 2 bytes × 2 channels is 0x100000004, of which 32 bits keep 4, and the 16
    // bytes stored would seem enough.
    contents.samples = {{.flags = 1 | 2 | 4, .frames = std::vector<int16_t>(8, 1), .declaredLength = 0x40000001u}};
    ItModule wrapped;
    ASSERT_TRUE(wrapped.load(writeItModule(contents)));
    EXPECT_FALSE(wrapped.samples[0].hasData());
}

TEST(ItModuleLoad, SharedHeadersCannotAskForUnboundedMemory) {
    // 65535 patterns on one header of 65535 rows: 2^38 cells.
    Bytes patterns = bareHeader(0, 0, 65535);
    // The header goes right after the tables. All entries will point to it, so a file of about 262
    // KB asks for 65535 × 65535 × 64 cells.
    const uint32_t header = uint32_t(patterns.size());
    patterns.resize(patterns.size() + 8, 0);
    set16(patterns, header + 2, 65535);
    for (size_t i = 0; i < 65535; ++i)
        set32(patterns, 0xC1 + 4 * i, header);
    ItModule cells;
    EXPECT_FALSE(cells.load(patterns));

    // 65535 samples on one header of a megabyte of 8-bit data.
    Bytes samples = bareHeader(0, 65535, 0);
    const uint32_t sample = uint32_t(samples.size());
    samples.resize(samples.size() + 0x50 + (1u << 20), 0);
    // Flag 1 alone means 8-bit mono data that is present. The length is at 0x30 and the data
    // offset at 0x48, here straight after the header of 0x50 bytes.
    samples[sample + 0x12] = 1;
    set32(samples, sample + 0x30, 1u << 20);
    set32(samples, sample + 0x48, sample + 0x50);
    for (size_t i = 0; i < 65535; ++i)
        set32(samples, 0xC1 + 4 * i, sample);
    ItModule frames;
    EXPECT_FALSE(frames.load(samples));
    // The same header once is fine.
    set16(samples, 0x24, 1);
    // With the count lowered to 1, the other table entries are bytes that nothing asks for.
    ItModule one;
    EXPECT_TRUE(one.load(samples));
}

// A real file stores each pattern's rows (a byte at least each) and each sample's frames apart, so entries
// sharing one header load only while the file could hold them all.
TEST(ItModuleLoad, SharedHeadersLoadOnlyWhatTheFileCouldHold) {
    // Three pattern entries on one header of 150 empty rows, in a file of 363 bytes.
    Bytes patterns = bareHeader(0, 0, 3);
    const uint32_t header = uint32_t(patterns.size());
    patterns.resize(patterns.size() + 8 + 150, 0);
    // A packed length of 150 zero bytes, each of which ends a row. Three entries ask for 450 rows,
    // more than the 363 bytes of the file; two ask for 300 and load.
    set16(patterns, header, 150);
    set16(patterns, header + 2, 150);
    for (size_t i = 0; i < 3; ++i)
        set32(patterns, 0xC1 + 4 * i, header);
    ItModule three;
    EXPECT_FALSE(three.load(patterns));
    set16(patterns, 0x26, 2);
    ItModule two;
    ASSERT_TRUE(two.load(patterns));
    EXPECT_EQ(two.patterns[1].cells.size(), 150u * 64);

    // Three sample entries on one header of 200 8-bit frames, in a file of 485 bytes.
    Bytes samples = bareHeader(0, 3, 0);
    const uint32_t sample = uint32_t(samples.size());
    samples.resize(samples.size() + 0x50 + 200, 0);
    // Three entries ask for 600 frames of one byte each, more than the file's 485 bytes; two ask
    // for 400 and load.
    samples[sample + 0x12] = 1;
    set32(samples, sample + 0x30, 200);
    set32(samples, sample + 0x48, sample + 0x50);
    for (size_t i = 0; i < 3; ++i)
        set32(samples, 0xC1 + 4 * i, sample);
    ItModule threeSamples;
    EXPECT_FALSE(threeSamples.load(samples));
    set16(samples, 0x24, 2);
    ItModule twoSamples;
    ASSERT_TRUE(twoSamples.load(samples));
    EXPECT_EQ(twoSamples.samples[1].data.size(), 200u);
}

// A channel byte with bit 0x80 is followed by a mask: 1 note, 2 instrument, 4 volume, 8 command
// and parameter, and 0x10 to 0x80 the channel's last value of each. Without that bit the channel's
// last mask is used again, and a zero byte ends the row. The channel is the low seven bits less
// one, within 64: 0x83 is channel 2, and 0xC1 gives 65 − 1 = 64, which wraps to 0.
TEST(ItPatternUnpack, CellsAndTheirNormalisation) {
    struct Case {
        const char* what;
        Bytes packed;
        int row;
        int channel;
        ItCell cell;
    };
    // The cells are compared after normalising. A note cut turns into volume 0 without a note,
    // even over a volume of 40 beside it. A parameter of 0 takes the channel's last one, whichever
    // command stored it. A removed effect leaves the cell as if no command had been there.
    const Case cases[] = {
        {"all fields", {0x83, 0x0F, 48, 2, 33, 8, 0x44}, 0, 2, {48, 2, 33, 8, 0x44}},
        {"note cut silences", {0x81, 0x05, 254, 40}, 0, 0, {itNoNote, 0, 0, 0, 0}},
        {"note 200 is key off", {0x81, 0x01, 200}, 0, 0, {253, 0, itNoVolume, 0, 0}},
        {"note 255 stays", {0x81, 0x01, 255}, 0, 0, {255, 0, itNoVolume, 0, 0}},
        {"volume column effects dropped", {0x81, 0x04, 100}, 0, 0, {}},
        {"D00 takes the memory", {0x81, 0x08, 4, 5, 0, 0x81, 0x08, 4, 0}, 1, 0, {itNoNote, 0, itNoVolume, 4, 5}},
        {"memory of any command", {0x81, 0x08, 8, 0x37, 0, 0x81, 0x08, 6, 0}, 1, 0, {itNoNote, 0, itNoVolume, 6, 0x37}},
        {"A40 becomes A20", {0x81, 0x08, 1, 0x40}, 0, 0, {itNoNote, 0, itNoVolume, 1, 0x20}},
        {"Q keeps its low nibble", {0x81, 0x08, 17, 0x35}, 0, 0, {itNoNote, 0, itNoVolume, 17, 0x05}},
        {"S71 removed", {0x81, 0x08, 19, 0x71}, 0, 0, {}},
        {"SB2 kept", {0x81, 0x08, 19, 0xB2}, 0, 0, {itNoNote, 0, itNoVolume, 19, 0xB2}},
        {"T10 removed", {0x81, 0x08, 20, 0x10}, 0, 0, {}},
        {"T20 kept", {0x81, 0x08, 20, 0x20}, 0, 0, {itNoNote, 0, itNoVolume, 20, 0x20}},
        {"tremor removed", {0x81, 0x08, 9, 0x11}, 0, 0, {}},
        {"Y removed", {0x81, 0x08, 25, 0x11}, 0, 0, {}},
        {"last values", {0x81, 0x0F, 50, 3, 20, 8, 0x12, 0, 0x81, 0xF0}, 1, 0, {50, 3, 20, 8, 0x12}},
        {"last mask", {0x82, 0x03, 50, 3, 0, 0x02, 51, 4}, 1, 1, {51, 4, itNoVolume, 0, 0}},
        {"channel byte wraps", {0xC1, 0x01, 10}, 0, 0, {10, 0, itNoVolume, 0, 0}},
        {"a lone command byte is not read", {0x81, 0x09, 40, 8}, 0, 0, {40, 0, itNoVolume, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unpacked(c.packed).cell(c.row, c.channel), c.cell) << c.what;
}

TEST(ItPatternUnpack, StopsAtTheLastRow) {
    // The first zero ends the only row, so the notes 10 and 11 after it have no place to go;
    // writing them would run past the 64 cells.
    const ItPattern pattern = unpacked({0, 0x81, 0x01, 10, 0, 0x81, 0x01, 11}, 1);
    EXPECT_EQ(pattern.cells, std::vector<ItCell>(64));
}

} // namespace
} // namespace hv::audio
