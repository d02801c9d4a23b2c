/*
 * Finds the loop stored in a RIFF WAVE file and, separately, converts float samples to 16 bits.
 * findSampleLoop walks the chunks up to the first smpl chunk, whose first loop decides the result.
 * The two byte helpers check no bounds, so their caller must do so first.
 */
#include "audio/DecodedSound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv::audio {

namespace {

uint32_t readU32(std::span<const uint8_t> bytes, uint64_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

bool hasTag(std::span<const uint8_t> bytes, uint64_t offset, const char* tag) {
    return std::memcmp(bytes.data() + offset, tag, 4) == 0;
}

} // namespace

std::optional<SampleLoop> findSampleLoop(std::span<const uint8_t> bytes, uint64_t frames) {
    if (bytes.size() < 20 || !hasTag(bytes, 0, "RIFF") || !hasTag(bytes, 8, "WAVE"))
        return std::nullopt;
    const uint64_t size = bytes.size();
    // Offsets in 64 bits: a chunk size near 2^32 would wrap a 32-bit walk back onto itself.
    for (uint64_t offset = 12; offset + 8 <= size;) {
        const uint64_t chunkSize = readU32(bytes, offset + 4);
        if (hasTag(bytes, offset, "smpl")) {
            if (chunkSize < 60 || offset + 8 + chunkSize > size)
                return std::nullopt;
            const uint64_t data = offset + 8;
            if (readU32(bytes, data + 28) == 0)
                return std::nullopt;
            const uint64_t start = readU32(bytes, data + 44);
            // The stored end is inclusive: 999 becomes 1000, then is cut to the decoded length.
            // Adding in 64 bits keeps 0xFFFFFFFF from wrapping to 0.
            const uint64_t end = std::min<uint64_t>(uint64_t(readU32(bytes, data + 48)) + 1, frames);
            if (start >= end)
                return std::nullopt;
            return SampleLoop{start, end};
        }
        // Chunks are padded to even length, so a size of 5 advances 14 bytes.
        offset += 8 + chunkSize + (chunkSize & 1);
    }
    return std::nullopt;
}

int16_t pcm16Sample(float f) {
    if (std::isnan(f))
        return 0;
    // An input of 1.0 scales to 32768, one more than int16_t holds; clamp would let a NaN through,
    // hence the earlier test.
    const float scaled = std::clamp(32768.0f * f, -32768.0f, 32767.0f);
    return int16_t(std::nearbyint(scaled));
}

} // namespace hv::audio
