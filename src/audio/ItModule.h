#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// An Impulse Tracker module ("IMPM") parsed once for the module player: orders, instruments, samples as
// mono floats and patterns unpacked into a plain grid with the effects the player does not run removed.
namespace hv::audio {

inline constexpr uint16_t itNoNote = 0xFFFF;
inline constexpr uint8_t itNoVolume = 0xFF;
inline constexpr int itColumns = 64;

// Most cells of all stored patterns together, and most sample frames of all samples together: the file's
// offsets may point many entries at one header, so a small file could otherwise ask for terabytes. Below
// these the file's own size bounds both (see ItModule::load).
inline constexpr uint64_t maxItCells = uint64_t(1) << 24;
inline constexpr uint64_t maxItSampleFrames = uint64_t(1) << 26;

// Note 0..119 (60 = C-5), itNoNote, or 120..0x7FFF for key off; command 1 = A .. 26 = Z, 0 none.
struct ItCell {
    uint16_t note = itNoNote;
    uint8_t instrument = 0;
    uint8_t volume = itNoVolume;
    uint8_t command = 0;
    uint8_t parameter = 0;

    bool operator==(const ItCell&) const = default;
};

struct ItEnvelopeNode {
    int8_t value = 0;
    uint16_t tick = 0;
};

// Flags: bit 0 enabled, bit 1 loop, bit 2 sustain loop; bit 7 of the pitch envelope makes it a filter one.
struct ItEnvelope {
    uint8_t flags = 0;
    uint8_t loopBegin = 0;
    uint8_t loopEnd = 0;
    uint8_t sustainBegin = 0;
    uint8_t sustainEnd = 0;
    std::vector<ItEnvelopeNode> nodes; // at most itMaxEnvelopeNodes

    bool enabled() const { return (flags & 1) != 0; }
};

inline constexpr size_t itMaxEnvelopeNodes = 10;

// Flags: bit 0 has data, 1 16-bit, 2 stereo, 4 loop, 6 ping-pong. defaultPan bit 7 = use bits 0..6.
struct ItSample {
    std::string name;
    uint8_t flags = 0;
    uint8_t defaultVolume = 64;
    uint8_t defaultPan = 32;
    uint32_t loopBegin = 0;
    uint32_t loopEnd = 0; // exclusive
    uint32_t c5Speed = 8363;
    std::vector<float> data; // mono

    bool hasData() const { return (flags & 1) != 0 && !data.empty(); }
    bool loops() const { return (flags & 0x10) != 0; }
    bool pingPong() const { return (flags & 0x40) != 0; }
};

// defaultPan bit 7 = do not use. The maps send each input note to a note and a 1-based sample (0 none).
struct ItInstrument {
    uint16_t fadeOut = 0;
    uint8_t defaultPan = 128;
    std::array<uint8_t, 120> noteMap{};
    std::array<uint8_t, 120> sampleMap{};
    ItEnvelope volumeEnvelope;
    ItEnvelope panEnvelope;
    ItEnvelope pitchEnvelope;
};

// A pattern the file does not store is rows of empty cells and holds none: a module may list hundreds.
struct ItPattern {
    uint16_t rows = 0;
    std::vector<ItCell> cells; // rows × itColumns, row-major; none when every cell is empty

    const ItCell& cell(int row, int column) const {
        static const ItCell empty;
        return cells.empty() ? empty : cells[size_t(row) * itColumns + size_t(column)];
    }
};

struct ItModule {
    std::string name;
    uint16_t flags = 0; // bit 2: the song uses instruments
    uint8_t globalVolume = 128;
    uint8_t mixVolume = 48;
    uint8_t initialSpeed = 6;
    uint8_t initialTempo = 125;
    uint8_t panSeparation = 128;
    std::array<uint8_t, itColumns> channelPan{}; // 0..64; 128 and above: column disabled
    std::array<uint8_t, itColumns> channelVolume{};
    std::vector<uint8_t> orders; // pattern numbers; 254 skip, 255 end of song
    std::vector<ItSample> samples;
    std::vector<ItInstrument> instruments;
    std::vector<ItPattern> patterns;

    // Parses "IMPM" bytes into this fresh module; false when they are too short, lack the tag, the offset
    // tables do not fit, there are no orders, or the patterns or samples would exceed the limits above or
    // need more bytes than the file has (every row of a stored pattern ends with a byte of its own, and
    // no two samples share their frames). Entries whose offsets point outside the bytes keep their
    // defaults; a pattern that is not stored is 64 empty rows.
    bool load(std::span<const uint8_t> bytes);

    bool usesInstruments() const { return (flags & 4) != 0 && !instruments.empty(); }
};

// Unpacks one pattern's packed bytes into its cells (rows × itColumns empty cells already), normalising
// each cell for the player.
void unpackItPattern(std::span<const uint8_t> packed, ItPattern& pattern);

} // namespace hv::audio
