#include "audio/DecodedSound.h"
#include "audio/WaveLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace hv::audio {

namespace {

// The MS-ADPCM decoder's own tables: seven predictors, and the step adaptation per nibble.
constexpr uint32_t predictorCount = 7;
constexpr std::array<int64_t, 16> adaptation = {230, 230, 230, 230, 307, 409, 512, 614,
                                                768, 614, 512, 409, 307, 230, 230, 230};

// The decoder's next step size, or nothing when its 32-bit product would overflow.
std::optional<int32_t> nextDelta(int32_t delta, unsigned nibble) {
    const int64_t product = adaptation[nibble] * delta;
    if (product > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return std::max<int32_t>(int32_t(product >> 8), 16);
}

int32_t s16At(std::span<const uint8_t> bytes, size_t at) {
    return int16_t(uint16_t(bytes[at] | (bytes[at + 1] << 8)));
}

// Walks the blocks the way the decoder reads them: from the data chunk on, a header per block (a
// predictor and a step size per channel), then its nibbles two to a byte, until the frame count the
// header promised is reached (and one byte of nibbles more) or the bytes end. A block shorter than its
// header makes the decoder read the rest of the bytes as one block, and so does the walk.
bool walkBlocks(std::span<const uint8_t> bytes, uint64_t at, uint32_t channels, uint32_t blockAlign,
                uint64_t totalFrames) {
    const uint32_t headerSize = 7 * channels;
    std::array<int32_t, 2> delta{};
    uint64_t cursor = 0;
    uint32_t cached = 0;
    uint32_t remaining = 0;
    while (cursor < totalFrames) {
        if (cached == 0 && remaining == 0) {
            if (bytes.size() - at < headerSize)
                return true;
            for (uint32_t c = 0; c < channels; ++c) {
                if (bytes[at + c] >= predictorCount)
                    return false;
                delta[c] = s16At(bytes, at + channels + 2 * c);
            }
            at += headerSize;
            remaining = blockAlign - headerSize; // unsigned, as the decoder keeps it
            cached = 2;
        }
        const uint64_t taken = std::min<uint64_t>(cached, totalFrames - cursor);
        cursor += taken;
        cached -= uint32_t(taken);
        // Once its cached frames are gone the decoder reads the next byte of nibbles, even when the last
        // frame it will give has just gone out, and works out that byte's step sizes too.
        if (cached > 0 || remaining == 0)
            continue;
        if (at >= bytes.size())
            return true;
        const uint8_t nibbles = bytes[at++];
        --remaining;
        const auto first = nextDelta(delta[0], nibbles >> 4);
        if (!first)
            return false;
        const auto second = nextDelta(channels == 1 ? *first : delta[1], nibbles & 0x0F);
        if (!second)
            return false;
        delta[0] = *first;
        delta[channels == 1 ? 0 : 1] = *second;
        cached = channels == 1 ? 2 : 1;
    }
    return true;
}

} // namespace

bool msAdpcmDecodesSafely(std::span<const uint8_t> bytes) {
    const auto layout = readWaveLayout(bytes);
    if (!layout || layout->formatTag != waveFormatMsAdpcm)
        return true;
    return (layout->channels == 1 || layout->channels == 2) && layout->dataStart <= bytes.size() &&
           walkBlocks(bytes, layout->dataStart, layout->channels, layout->blockAlign, layout->totalFrames);
}

} // namespace hv::audio
