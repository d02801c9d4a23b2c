/*
 * Builds Impulse Tracker module images in memory from plain descriptions, and supplies test tones
 * and one large example module to feed it. The module writer works in two passes: it packs the
 * patterns and adds up where each record will land, then allocates one zeroed buffer and fills it
 * at those offsets. The small helpers store into that buffer in place and never grow it, so the
 * sizes counted in the first pass must match what they write in the second.
 */
#include "support/ItModuleWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

namespace hv::test {

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first whatever the host's byte order, so 0x214 becomes 14 02. The buffer
// must already reach at + 1, as the indexing is unchecked.
void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, uint16_t(v));
    put16(b, at + 2, uint16_t(v >> 16));
}
// Cuts the text to size bytes and adds no terminator; the zeroed buffer pads shorter text. Both
// callers pass 25, which leaves a zero byte after even the longest name.
void putText(Bytes& b, size_t at, const std::string& text, size_t size) {
    std::memcpy(b.data() + at, text.data(), std::min(text.size(), size));
}

// An instrument ends with its third envelope: 0x1D4 plus the 0x52 bytes from one envelope to the
// next gives 0x226.
constexpr size_t instrumentSize = 0x226, sampleHeaderSize = 0x50;

void writeEnvelope(Bytes& b, size_t at, const ItEnvelopeSpec& e) {
    b[at] = e.flags;
    b[at + 1] = e.declaredCount.value_or(uint8_t(e.nodes.size()));
    b[at + 2] = e.loopBegin;
    b[at + 3] = e.loopEnd;
    b[at + 4] = e.sustainBegin;
    b[at + 5] = e.sustainEnd;
    // Nodes take three bytes each after six of header, so 25 of them end at byte 81 of the 82 an
    // envelope has; a 26th would run into the next record.
    for (size_t i = 0; i < e.nodes.size() && i < 25; ++i) {
        b[at + 6 + 3 * i] = uint8_t(e.nodes[i].first);
        put16(b, at + 7 + 3 * i, e.nodes[i].second);
    }
}

void writeInstrument(Bytes& b, size_t at, const ItInstrumentSpec& ins) {
    std::memcpy(b.data() + at, "IMPI", 4);
    put16(b, at + 0x14, ins.fadeOut);
    b[at + 0x18] = 128; // global volume
    b[at + 0x19] = ins.defaultPan;
    b[at + 0x1A] = 0;
    b[at + 0x1C] = 0x14;
    b[at + 0x1D] = 0x02; // tracker version 0x214
    // An all-zero map stands for "each note plays itself", so a map that really sends every note
    // to 0 can't be described.
    const bool identity = std::all_of(ins.noteMap.begin(), ins.noteMap.end(), [](uint8_t n) { return n == 0; });
    for (size_t note = 0; note < 120; ++note) {
        b[at + 0x40 + 2 * note] = identity ? uint8_t(note) : ins.noteMap[note];
        b[at + 0x41 + 2 * note] = ins.sampleMap[note];
    }
    writeEnvelope(b, at + 0x130, ins.volume);
    writeEnvelope(b, at + 0x182, ins.pan);
    writeEnvelope(b, at + 0x1D4, ins.pitch);
}

bool eightBit(const ItSampleSpec& s) { return (s.flags & 2) == 0; }

// Must agree with the bytes writeSampleData stores, because the next sample's offset is counted
// from it.
size_t sampleDataSize(const ItSampleSpec& s) { return s.frames.size() * (eightBit(s) ? 1 : 2); }

void writeSampleData(Bytes& b, size_t at, const ItSampleSpec& s) {
    for (size_t i = 0; i < s.frames.size(); ++i) {
        const int16_t v = s.frames[i];
        const bool isSigned = (s.convert & 1) != 0;
        // The 8-bit form keeps only the high byte, and unsigned data is shifted up by half the
        // range: -256 becomes 0xFF signed or 127 unsigned, while a 16-bit 0 becomes 32768
        // unsigned.
        if (eightBit(s))
            b[at + i] = isSigned ? uint8_t(int8_t(v >> 8)) : uint8_t((v >> 8) + 128);
        else
            put16(b, at + 2 * i, isSigned ? uint16_t(v) : uint16_t(int32_t(v) + 32768));
    }
}

void writeSampleHeader(Bytes& b, size_t at, const ItSampleSpec& s, uint32_t pointer) {
    std::memcpy(b.data() + at, "IMPS", 4);
    b[at + 0x11] = 64; // global volume
    b[at + 0x12] = s.flags;
    b[at + 0x13] = s.defaultVolume;
    putText(b, at + 0x14, s.name, 25);
    b[at + 0x2E] = s.convert;
    b[at + 0x2F] = s.defaultPan;
    // The length counts frames, not bytes, so a 16-bit sample of 96 frames says 96 though its data
    // takes 192 bytes.
    put32(b, at + 0x30, s.declaredLength.value_or(uint32_t(s.frames.size())));
    put32(b, at + 0x34, s.loopBegin);
    put32(b, at + 0x38, s.loopEnd);
    put32(b, at + 0x3C, s.c5Speed);
    put32(b, at + 0x48, s.dataPointer.value_or(pointer));
}

} // namespace

std::vector<uint8_t> packItCells(uint16_t rows, const std::vector<ItCellSpec>& cells) {
    // Grouping lets callers list cells in any row order; within a row they keep the order given. A
    // cell whose row lies outside 0 to rows - 1 is dropped, since the loop below doesn't visit it.
    std::map<int, std::vector<const ItCellSpec*>> byRow;
    for (const ItCellSpec& c : cells)
        byRow[c.row].push_back(&c);
    Bytes packed;
    for (int row = 0; row < rows; ++row) {
        for (const ItCellSpec* c : byRow[row]) {
            // Tests whether a field is present, not its value, so note 0 is still written. A cell
            // with just a note and an effect gets mask 1 + 8 = 9.
            const uint8_t mask = uint8_t((c->note ? 1 : 0) | (c->instrument ? 2 : 0) | (c->volume ? 4 : 0) |
                                         (c->effect ? 8 : 0));
            // The channel is stored from 1, keeping this byte apart from the 0 that ends a row:
            // channel 0 gives 0x81 and channel 63 gives 0xC0.
            packed.push_back(uint8_t(((c->channel & 63) + 1) | 0x80));
            packed.push_back(mask);
            if (c->note)
                packed.push_back(*c->note);
            if (c->instrument)
                packed.push_back(*c->instrument);
            if (c->volume)
                packed.push_back(*c->volume);
            if (c->effect) {
                packed.push_back(c->effect->first);
                packed.push_back(c->effect->second);
            }
        }
        packed.push_back(0);
    }
    return packed;
}

// The order list starts at 0xC0 and the three offset tables follow without padding, four bytes an
// entry. With 5 orders, 2 instruments and 4 samples they start at 197, 205 and 221.
ItLayout itLayout(const ItModuleContents& contents) {
    const uint32_t instrumentTable = uint32_t(0xC0 + contents.orders.size());
    const uint32_t sampleTable = instrumentTable + 4 * uint32_t(contents.instruments.size());
    return {instrumentTable, sampleTable, sampleTable + 4 * uint32_t(contents.samples.size())};
}

std::vector<uint8_t> writeItModule(const ItModuleContents& contents) {
    const ItLayout layout = itLayout(contents);
    std::vector<Bytes> packed;
    for (const ItPatternSpec& p : contents.patterns)
        packed.push_back(p.packed.value_or(packItCells(p.rows, p.cells)));

    // Adds up positions in file order: tables, instruments, sample headers, patterns, sample data.
    // Each position is taken before its record's size is added.
    size_t size = layout.patternTable + 4 * contents.patterns.size();
    const size_t instrumentsAt = size;
    size += instrumentSize * contents.instruments.size();
    const size_t samplesAt = size;
    size += sampleHeaderSize * contents.samples.size();
    std::vector<size_t> patternAt;
    for (const Bytes& p : packed) {
        patternAt.push_back(size);
        size += 8 + p.size();
    }
    std::vector<size_t> dataAt;
    for (const ItSampleSpec& s : contents.samples) {
        dataAt.push_back(size);
        size += sampleDataSize(s);
    }

    // Zero filling matters: bytes no writer touches, such as the last four of each pattern header,
    // stay 0.
    Bytes b(size, 0);
    std::memcpy(b.data(), "IMPM", 4);
    putText(b, 4, contents.name, 25);
    put16(b, 0x1E, 0x1004); // row highlight
    put16(b, 0x20, uint16_t(contents.orders.size()));
    put16(b, 0x22, uint16_t(contents.instruments.size()));
    put16(b, 0x24, uint16_t(contents.samples.size()));
    put16(b, 0x26, uint16_t(contents.patterns.size()));
    put16(b, 0x28, 0x214);
    put16(b, 0x2A, contents.cmwt);
    put16(b, 0x2C, contents.flags);
    b[0x30] = 128;
    b[0x31] = 48;
    b[0x32] = contents.speed;
    b[0x33] = contents.tempo;
    b[0x34] = 128;
    std::copy(contents.channelPan.begin(), contents.channelPan.end(), b.begin() + 0x40);
    std::fill(b.begin() + 0x80, b.begin() + 0xC0, uint8_t(64));
    std::copy(contents.orders.begin(), contents.orders.end(), b.begin() + 0xC0);
    for (size_t i = 0; i < contents.instruments.size(); ++i) {
        const size_t at = instrumentsAt + instrumentSize * i;
        put32(b, layout.instrumentTable + 4 * i, uint32_t(at));
        writeInstrument(b, at, contents.instruments[i]);
    }
    for (size_t i = 0; i < contents.samples.size(); ++i) {
        const size_t at = samplesAt + sampleHeaderSize * i;
        put32(b, layout.sampleTable + 4 * i, uint32_t(at));
        writeSampleHeader(b, at, contents.samples[i], uint32_t(dataAt[i]));
        writeSampleData(b, dataAt[i], contents.samples[i]);
    }
    for (size_t i = 0; i < packed.size(); ++i) {
        put32(b, layout.patternTable + 4 * i, uint32_t(patternAt[i]));
        // The stored length leaves out the 8-byte pattern header. The row count comes from the
        // spec even when raw packed bytes replace the cells.
        put16(b, patternAt[i], uint16_t(packed[i].size()));
        put16(b, patternAt[i] + 2, contents.patterns[i].rows);
        std::copy(packed[i].begin(), packed[i].end(), b.begin() + std::ptrdiff_t(patternAt[i] + 8));
    }
    return b;
}

// Keep level within 0 to 1 so results fit 16 bits, and period nonzero. At period 32 and level 0.5,
// frame 8 is the peak: 16383.5, rounded to 16384.
std::vector<int16_t> sineFrames(size_t frames, double period, double level) {
    std::vector<int16_t> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = int16_t(std::lround(32767.0 * level * std::sin(2.0 * std::numbers::pi * double(i) / period)));
    return out;
}

} // namespace hv::test

namespace hv::test {

ItModuleContents kitchenSinkItModule() {
    ItModuleContents contents;
    contents.name = "kitchen sink";
    contents.flags |= 4;
    contents.speed = 3;
    contents.tempo = 150;
    contents.channelPan[2] = 0;
    contents.channelPan[3] = 64;
    contents.channelPan[4] = 100;
    contents.channelPan[5] = 160;
    // 254 is a marker the player skips and 255 ends the song, so the list plays patterns 0, 1 and
    // 0.
    contents.orders = {0, 254, 1, 0, 255};

    ItInstrumentSpec lead{.fadeOut = 256, .defaultPan = 40};
    lead.sampleMap.fill(1);
    // Bit 0 switches an envelope on, bit 1 its loop and bit 2 its sustain loop. Here a held note
    // stays between nodes 1 and 2, ticks 4 to 8.
    lead.volume = {.flags = 1 | 4, .sustainBegin = 1, .sustainEnd = 2, .nodes = {{64, 0}, {48, 4}, {40, 8}, {0, 20}}};
    lead.pan = {.flags = 1 | 2, .loopBegin = 0, .loopEnd = 1, .nodes = {{-32, 0}, {32, 6}}};
    lead.pitch = {.flags = 1, .nodes = {{0, 0}, {12, 10}}};
    ItInstrumentSpec bass{.fadeOut = 64};
    bass.sampleMap.fill(2);
    // Plays an octave lower, so note 48 sounds as 36. Notes below 12 stay as they are, since
    // subtracting would wrap around in a byte.
    for (size_t n = 0; n < 120; ++n)
        bass.noteMap[n] = uint8_t(n >= 12 ? n - 12 : n);
    bass.volume = {.flags = 1, .nodes = {{64, 0}, {0, 30}}};
    contents.instruments = {lead, bass};

    // Both loops span whole periods, so they join smoothly: frames 32 to 96 hold two periods of
    // 32, and 8 to 40 two of 16. The third sample's convert of 0 takes the unsigned path.
    contents.samples = {
        {.name = "sine16 loop", .flags = 1 | 2 | 0x10, .defaultVolume = 48, .loopBegin = 32, .loopEnd = 96,
         .c5Speed = 16000, .frames = sineFrames(96, 32)},
        {.name = "sine8 ping-pong", .flags = 1 | 0x10 | 0x40, .defaultPan = 0x80 | 20, .loopBegin = 8, .loopEnd = 40,
         .frames = sineFrames(48, 16)},
        {.name = "stereo", .flags = 1 | 2 | 4, .convert = 0, .frames = sineFrames(64, 8)},
        {.name = "one shot", .flags = 1, .defaultVolume = 20, .frames = sineFrames(30, 10)},
    };

    using E = std::pair<uint8_t, uint8_t>;
    ItPatternSpec first{.rows = 16};
    // Rows 4 and 7 carry the start and end of a pattern loop (S commands B0 and B1), so that
    // stretch plays twice. A zero parameter, as on row 2, reuses the previous slide. The break on
    // row 14 enters the next pattern at row 2.
    first.cells = {
        {.row = 0, .channel = 0, .note = 60, .instrument = 1, .volume = 64, .effect = E{1, 4}},
        {.row = 0, .channel = 1, .note = 48, .instrument = 2, .effect = E{20, 0x90}},
        {.row = 0, .channel = 2, .note = 72, .instrument = 1, .effect = E{8, 0x44}},
        {.row = 1, .channel = 0, .effect = E{4, 0x02}},
        {.row = 1, .channel = 3, .note = 67, .instrument = 2, .effect = E{19, 0xD2}},
        {.row = 2, .channel = 0, .effect = E{4, 0}},
        {.row = 2, .channel = 2, .note = 74, .effect = E{7, 0x20}},
        {.row = 3, .channel = 1, .note = 255},
        {.row = 3, .channel = 4, .note = 60, .instrument = 1, .effect = E{19, 0x30 | 1}},
        {.row = 4, .channel = 0, .effect = E{19, 0xB0}},
        {.row = 4, .channel = 5, .note = 60, .instrument = 1},
        {.row = 5, .channel = 0, .note = 62, .effect = E{15, 0x01}},
        {.row = 5, .channel = 2, .effect = E{6, 0xF2}},
        {.row = 6, .channel = 2, .effect = E{5, 0xE3}},
        {.row = 6, .channel = 4, .note = 254, .volume = 30},
        {.row = 7, .channel = 0, .effect = E{19, 0xB1}},
        {.row = 8, .channel = 3, .note = 60, .instrument = 2, .effect = E{17, 0x03}},
        {.row = 9, .channel = 3, .effect = E{19, 0xC2}},
        {.row = 10, .channel = 0, .effect = E{24, 0xC0}},
        {.row = 10, .channel = 1, .effect = E{19, 0x84}},
        {.row = 11, .channel = 1, .effect = E{19, 0x91}},
        {.row = 12, .channel = 0, .effect = E{19, 0xE1}},
        {.row = 13, .channel = 0, .effect = E{4, 0x3F}},
        {.row = 14, .channel = 0, .effect = E{3, 0x02}},
    };
    ItPatternSpec second{.rows = 8};
    // The jump on row 7 leads to order 3, which is pattern 0 again; its break then reaches the end
    // marker. Rows without cells, such as 5 and 6, pack to a single 0 byte.
    second.cells = {
        {.row = 0, .channel = 0, .note = 57, .instrument = 2, .volume = 50},
        {.row = 1, .channel = 0, .instrument = 1},
        {.row = 2, .channel = 1, .note = 64, .instrument = 1, .effect = E{4, 0xF1}},
        {.row = 3, .channel = 1, .note = 246},
        {.row = 4, .channel = 2, .effect = E{20, 0x40}},
        {.row = 7, .channel = 0, .effect = E{2, 3}},
    };
    contents.patterns = {first, second};
    return contents;
}

} // namespace hv::test
