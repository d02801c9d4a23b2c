#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

// WAVE files built byte by byte for the audio tests.
namespace hv::audio {

using Bytes = std::vector<uint8_t>;

inline void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Byte by byte: GCC 12 at -O2 takes a 4-byte range insert into an empty vector for an overflow.
inline void putTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(tag[i]));
}

// A chunk with its declared size (by default the body's) and the pad byte of an odd body.
inline Bytes chunk(const char* tag, const Bytes& body, std::optional<uint32_t> declared = std::nullopt) {
    Bytes b;
    putTag(b, tag);
    put32(b, declared.value_or(uint32_t(body.size())));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2)
        b.push_back(0);
    return b;
}

// fmt and data chunks of a PCM (format 1, 16 bits) or IEEE float (format 3, 32 bits) file, then the extra
// chunks; the RIFF size covers them all.
inline Bytes wave(uint16_t format, uint16_t channels, uint32_t rate, const Bytes& data, const std::vector<Bytes>& extra = {}) {
    const uint16_t bits = format == 3 ? 32 : 16;
    Bytes fmt;
    put16(fmt, format);
    put16(fmt, channels);
    put32(fmt, rate);
    put32(fmt, rate * channels * bits / 8);
    put16(fmt, uint16_t(channels * bits / 8));
    put16(fmt, bits);
    Bytes body;
    putTag(body, "WAVE");
    for (const Bytes& c : {chunk("fmt ", fmt), chunk("data", data)})
        body.insert(body.end(), c.begin(), c.end());
    for (const Bytes& c : extra)
        body.insert(body.end(), c.begin(), c.end());
    return chunk("RIFF", body);
}

inline Bytes pcm(const std::vector<int16_t>& samples) {
    Bytes b;
    for (int16_t s : samples)
        put16(b, uint16_t(s));
    return b;
}

inline Bytes floats(const std::vector<float>& samples) {
    Bytes b;
    for (float f : samples) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        put32(b, u);
    }
    return b;
}

// A "smpl" body: 36 bytes of header with the loop count at 28, then one 24-byte loop record (start at 44,
// end at 48), size 60 in all unless cut.
inline Bytes smplBody(uint32_t loops, uint32_t start, uint32_t end, size_t size = 60) {
    Bytes b(28, 0);
    put32(b, loops);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, start);
    put32(b, end);
    put32(b, 0);
    put32(b, 0);
    b.resize(size);
    return b;
}

} // namespace hv::audio
