#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace hv::audio {

// How the decoder library reads a WAVE-family file (RIFF, RIFX, RF64, Wave64, AIFF): the format tag it
// decodes, the block layout and where the sample data starts.
struct WaveLayout {
    uint16_t formatTag = 0; // after the library's translation of extensible formats
    uint32_t channels = 0;
    uint32_t blockAlign = 0;
    uint64_t dataStart = 0; // byte offset of the data chunk's body
    uint64_t totalFrames = 0; // frames the library will decode
};

inline constexpr uint16_t waveFormatMsAdpcm = 2;

// The layout the decoder library reads from the bytes; none when it takes them for no WAVE-family file.
std::optional<WaveLayout> readWaveLayout(std::span<const uint8_t> bytes);

} // namespace hv::audio
