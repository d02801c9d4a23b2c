/*
 * Builds a module in memory from the bytes of an Impulse Tracker file. The load checks the
 * signature, reads the fixed header, locates the three offset tables behind the order list and
 * adds up what patterns and samples would need before it allocates them. The byte readers do no
 * checking of their own, so each record is tested against the data size first. A record that does
 * not fit stays at its defaults and keeps its number, while a bad header, table or total fails the
 * whole load.
 */
#include "audio/ItModule.h"

#include <algorithm>
#include <cstring>

namespace hv::audio {

namespace {

constexpr uint64_t headerSize = 0xC0;
constexpr uint64_t instrumentSize = 0x226;
constexpr uint64_t sampleHeaderSize = 0x50;
constexpr uint64_t patternHeaderSize = 8;

// Every position is 64-bit: offsets near 2^32 plus a record size must not wrap back into the data.
struct Bytes {
    std::span<const uint8_t> data;

    // Subtracting after the first test avoids forming the sum: with 100 bytes, offset 90 and size
    // 20 ask whether 20 <= 10 and fail. The readers below rely on callers having asked this.
    bool fits(uint64_t offset, uint64_t size) const { return offset <= data.size() && size <= data.size() - offset; }
    uint8_t u8(uint64_t at) const { return data[at]; }
    uint16_t u16(uint64_t at) const { return uint16_t(data[at] | data[at + 1] << 8); }
    uint32_t u32(uint64_t at) const { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; }
    // Stops at the first zero byte, or after size bytes when the field has none.
    std::string text(uint64_t at, size_t size) const {
        const auto* begin = reinterpret_cast<const char*>(data.data() + at);
        return std::string(begin, strnlen(begin, size));
    }
};

void readEnvelope(const Bytes& b, uint64_t at, ItEnvelope& envelope) {
    envelope.flags = b.u8(at);
    const size_t count = std::min<size_t>(b.u8(at + 1), itMaxEnvelopeNodes);
    envelope.loopBegin = b.u8(at + 2);
    envelope.loopEnd = b.u8(at + 3);
    envelope.sustainBegin = b.u8(at + 4);
    envelope.sustainEnd = b.u8(at + 5);
    // A node takes three bytes, a signed value and then a 16-bit tick, so the third node starts at
    // + 12. Nodes are appended, so the envelope must come in empty.
    for (size_t i = 0; i < count; ++i) {
        const uint64_t node = at + 6 + 3 * i;
        envelope.nodes.push_back({int8_t(b.u8(node)), b.u16(node + 1)});
    }
    if (envelope.nodes.empty())
        envelope.flags = 0;
}

void readInstrument(const Bytes& b, uint64_t at, ItInstrument& instrument) {
    instrument.fadeOut = b.u16(at + 0x14);
    instrument.defaultPan = b.u8(at + 0x19);
    // Each note has a pair of bytes, the note to play and the sample number: note 60 uses offsets
    // 0xB8 and 0xB9.
    for (size_t note = 0; note < 120; ++note) {
        instrument.noteMap[note] = b.u8(at + 0x40 + 2 * note);
        instrument.sampleMap[note] = b.u8(at + 0x40 + 2 * note + 1);
    }
    readEnvelope(b, at + 0x130, instrument.volumeEnvelope);
    readEnvelope(b, at + 0x182, instrument.panEnvelope);
    readEnvelope(b, at + 0x1D4, instrument.pitchEnvelope);
}

// Where a sample's frames lie, when its header asks for data that is wholly inside the bytes.
struct SampleData {
    uint64_t pointer = 0;
    uint64_t length = 0;
    bool sixteenBit = false;
    bool stereo = false;
    bool isSigned = false;

    // The length counts frames per channel, so 1000 stereo 16-bit frames take 4000 bytes.
    uint64_t bytes() const { return length * (sixteenBit ? 2 : 1) * (stereo ? 2 : 1); }
};

// Fills data from the header even when it returns false, and readSample uses the length in both
// cases. The sample header itself must already be known to fit.
bool sampleData(const Bytes& b, uint64_t at, SampleData& data) {
    const uint8_t flags = b.u8(at + 0x12);
    data.length = b.u32(at + 0x30);
    data.pointer = b.u32(at + 0x48);
    data.sixteenBit = (flags & 2) != 0;
    data.stereo = (flags & 4) != 0;
    data.isSigned = (b.u8(at + 0x2E) & 1) != 0;
    return (flags & 1) != 0 && (flags & 8) == 0 && data.length != 0 && b.fits(data.pointer, data.bytes());
}

// Whether a pattern table entry points at a header in the bytes (0 stands for an empty pattern).
bool stored(const Bytes& b, uint64_t at) {
    return at != 0 && b.fits(at, patternHeaderSize);
}

// Maps both codings to -1 up to just below 1: unsigned 8-bit 192 gives (192 - 128) / 128 = 0.5, as
// signed 64 does. The index is unchecked, so sampleData must have returned true.
float frameValue(const Bytes& b, const SampleData& d, uint64_t index) {
    if (d.sixteenBit) {
        const uint16_t v = b.u16(d.pointer + 2 * index);
        return d.isSigned ? float(int16_t(v)) / 32768.0f : (float(v) - 32768.0f) / 32768.0f;
    }
    const uint8_t v = b.u8(d.pointer + index);
    return d.isSigned ? float(int8_t(v)) / 128.0f : (float(v) - 128.0f) / 128.0f;
}

void readSample(const Bytes& b, uint64_t at, ItSample& sample) {
    sample.flags = b.u8(at + 0x12);
    sample.defaultVolume = b.u8(at + 0x13);
    sample.name = b.text(at + 0x14, 26);
    sample.defaultPan = b.u8(at + 0x2F);
    sample.loopBegin = b.u32(at + 0x34);
    sample.loopEnd = b.u32(at + 0x38);
    sample.c5Speed = b.u32(at + 0x3C);
    SampleData d;
    if (sampleData(b, at, d)) {
        sample.data.resize(d.length);
        // A stereo sample stores its right channel as a second block after the left; play their mean.
        for (uint64_t i = 0; i < d.length; ++i)
            sample.data[i] = d.stereo ? (frameValue(b, d, i) + frameValue(b, d, d.length + i)) / 2.0f
                                      : frameValue(b, d, i);
    } else {
        // Without usable frames the data flag is dropped, so that the flags agree with the empty
        // vector.
        sample.flags &= uint8_t(~1u);
    }
    // A loop may not end past the frames: loopEnd 500 in a sample of 400 becomes 400. An empty or
    // reversed loop then loses its flag, because the player takes a remainder by the loop length.
    sample.loopEnd = uint32_t(std::min<uint64_t>(sample.loopEnd, d.length));
    if (sample.loopBegin >= sample.loopEnd)
        sample.flags &= uint8_t(~0x10u);
}

} // namespace

// On a false return the header fields and orders may already be overwritten; instruments, samples
// and patterns are replaced only after the last check has passed.
bool ItModule::load(std::span<const uint8_t> bytes) {
    const Bytes b{bytes};
    if (bytes.size() < headerSize || std::memcmp(bytes.data(), "IMPM", 4) != 0)
        return false;
    name = b.text(4, 26);
    flags = b.u16(0x2C);
    globalVolume = b.u8(0x30);
    mixVolume = b.u8(0x31);
    initialSpeed = b.u8(0x32);
    initialTempo = b.u8(0x33);
    panSeparation = b.u8(0x34);
    std::memcpy(channelPan.data(), bytes.data() + 0x40, itColumns);
    std::memcpy(channelVolume.data(), bytes.data() + 0x80, itColumns);

    const uint64_t orderCount = b.u16(0x20), instrumentCount = b.u16(0x22);
    const uint64_t sampleCount = b.u16(0x24), patternCount = b.u16(0x26);
    // Orders take one byte each and table entries four. This one test covers every later read of
    // the three tables.
    if (!b.fits(headerSize, orderCount + 4 * (instrumentCount + sampleCount + patternCount)) || orderCount == 0)
        return false;
    orders.assign(bytes.begin() + headerSize, bytes.begin() + std::ptrdiff_t(headerSize + orderCount));
    // With 2 orders, 1 instrument and 1 sample the tables start at 0xC2, 0xC6 and 0xCA.
    const uint64_t instrumentTable = headerSize + orderCount;
    const uint64_t sampleTable = instrumentTable + 4 * instrumentCount;
    const uint64_t patternTable = sampleTable + 4 * sampleCount;

    // The totals first, so that entries sharing one header cannot make the load allocate without bound: a
    // real file stores each pattern's rows and each sample's frames in bytes of their own.
    uint64_t rows = 0, frames = 0, frameBytes = 0;
    for (uint64_t i = 0; i < patternCount; ++i)
        if (const uint64_t at = b.u32(patternTable + 4 * i); stored(b, at))
            rows += b.u16(at + 2);
    for (uint64_t i = 0; i < sampleCount; ++i) {
        // These conditions must match the ones used for reading below, or the totals would miss
        // frames that are later allocated.
        const uint64_t at = b.u32(sampleTable + 4 * i);
        SampleData d;
        if (b.fits(at, sampleHeaderSize) && sampleData(b, at, d)) {
            frames += d.length;
            frameBytes += d.bytes();
        }
    }
    // For example, 1000 entries sharing one 200-row pattern ask for 200000 rows, which a file of
    // 50000 bytes cannot hold.
    if (rows * itColumns > maxItCells || frames > maxItSampleFrames || rows > bytes.size() ||
        frameBytes > bytes.size())
        return false;

    // An instrument that is not read keeps its slot with default values, so the numbers in the
    // cells still match.
    instruments.assign(instrumentCount, ItInstrument{});
    if (b.u16(0x2A) >= 0x200)
        for (uint64_t i = 0; i < instrumentCount; ++i)
            if (const uint64_t at = b.u32(instrumentTable + 4 * i); b.fits(at, instrumentSize))
                readInstrument(b, at, instruments[i]);

    samples.assign(sampleCount, ItSample{});
    for (uint64_t i = 0; i < sampleCount; ++i)
        if (const uint64_t at = b.u32(sampleTable + 4 * i); b.fits(at, sampleHeaderSize))
            readSample(b, at, samples[i]);

    patterns.assign(patternCount, ItPattern{});
    for (uint64_t i = 0; i < patternCount; ++i) {
        ItPattern& pattern = patterns[i];
        const uint64_t at = b.u32(patternTable + 4 * i);
        // An entry without a stored header gets 64 rows and no allocated cells, which is why the
        // totals above leave it out.
        if (!stored(b, at)) {
            pattern.rows = 64;
            continue;
        }
        pattern.rows = b.u16(at + 2);
        pattern.cells.assign(size_t(pattern.rows) * itColumns, ItCell{});
        const uint64_t begin = at + patternHeaderSize;
        // The packed size is cut at the end of the file. The header is known to fit, so begin
        // never lies past end.
        const uint64_t end = std::min<uint64_t>(begin + b.u16(at), bytes.size());
        unpackItPattern(bytes.subspan(begin, end - begin), pattern);
    }
    return true;
}

} // namespace hv::audio
