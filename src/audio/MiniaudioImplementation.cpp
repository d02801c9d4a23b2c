// miniaudio's implementation, compiled once for the whole program, and the one query that needs its
// WAVE reader's internals.
#define MINIAUDIO_IMPLEMENTATION
#include <miniaudio.h>

#include "audio/WaveLayout.h"

namespace hv::audio {

std::optional<WaveLayout> readWaveLayout(std::span<const uint8_t> bytes) {
    ma_dr_wav wav;
    if (!ma_dr_wav_init_memory(&wav, bytes.data(), bytes.size(), nullptr))
        return std::nullopt;
    const WaveLayout layout{wav.translatedFormatTag, wav.channels, wav.fmt.blockAlign, wav.dataChunkDataPos,
                            wav.totalPCMFrameCount};
    ma_dr_wav_uninit(&wav);
    return layout;
}

} // namespace hv::audio
