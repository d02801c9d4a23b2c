#pragma once

// Impulse Tracker module files ("IMPM") written byte by byte from the published layout, for the module
// loader's and player's tests, the fuzz seeds and the harness's music packages.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hv::test {

struct ItEnvelopeSpec {
    uint8_t flags = 0;
    uint8_t loopBegin = 0, loopEnd = 0, sustainBegin = 0, sustainEnd = 0;
    std::vector<std::pair<int8_t, uint16_t>> nodes; // value, tick; the file holds at most 25
    std::optional<uint8_t> declaredCount; // the node count byte, when it should differ from nodes.size()
};

struct ItInstrumentSpec {
    uint16_t fadeOut = 0;
    uint8_t defaultPan = 128;
    std::array<uint8_t, 120> noteMap{};   // identity when left all zero
    std::array<uint8_t, 120> sampleMap{}; // 1-based sample per note
    ItEnvelopeSpec volume, pan, pitch;
};

// Frames as signed 16-bit values: written as 16-bit signed data unless eightBit, when each is shifted down.
struct ItSampleSpec {
    std::string name;
    uint8_t flags = 1 | 2; // has data, 16-bit
    uint8_t convert = 1; // signed
    uint8_t defaultVolume = 64;
    uint8_t defaultPan = 32;
    uint32_t loopBegin = 0, loopEnd = 0;
    uint32_t c5Speed = 8363;
    std::vector<int16_t> frames;
    std::optional<uint32_t> declaredLength; // Length, when it should differ from frames.size()
    std::optional<uint32_t> dataPointer; // SamplePointer, when it should not point at the written data
};

// One cell of a pattern; fields left empty are not written.
struct ItCellSpec {
    int row = 0;
    int channel = 0;
    std::optional<uint8_t> note, instrument, volume;
    std::optional<std::pair<uint8_t, uint8_t>> effect; // command (1 = A), parameter
};

struct ItPatternSpec {
    uint16_t rows = 64;
    std::vector<ItCellSpec> cells;
    std::optional<std::vector<uint8_t>> packed; // raw packed bytes in place of cells
};

struct ItModuleContents {
    std::string name = "test";
    uint16_t flags = 1 | 8; // stereo, linear slides; add 4 for instruments
    uint16_t cmwt = 0x214;
    uint8_t speed = 6, tempo = 125;
    std::array<uint8_t, 64> channelPan = filled(32);
    std::vector<uint8_t> orders{0, 255};
    std::vector<ItInstrumentSpec> instruments;
    std::vector<ItSampleSpec> samples;
    std::vector<ItPatternSpec> patterns;

    static std::array<uint8_t, 64> filled(uint8_t v) {
        std::array<uint8_t, 64> a;
        a.fill(v);
        return a;
    }
};

// The packed bytes of cells: each cell with its own mask (channel byte with bit 7), rows ended by 0.
std::vector<uint8_t> packItCells(uint16_t rows, const std::vector<ItCellSpec>& cells);

std::vector<uint8_t> writeItModule(const ItModuleContents& contents);

// Offsets of the records of a written module, for tests that patch them.
struct ItLayout {
    uint32_t instrumentTable, sampleTable, patternTable;
};
ItLayout itLayout(const ItModuleContents& contents);

// A sine of frames frames at amplitude 32767 × level, period period frames.
std::vector<int16_t> sineFrames(size_t frames, double period, double level = 0.5);

} // namespace hv::test

namespace hv::test {

// A module that reaches every part of the loader and player: two instruments with volume, pan and pitch
// envelopes (loop and sustain), 8- and 16-bit, stereo, looping and ping-pong samples, and patterns with
// notes, key off, note cut, the volume column and the effects the player runs.
ItModuleContents kitchenSinkItModule();

} // namespace hv::test
