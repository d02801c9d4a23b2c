// Decodes arbitrary bytes as a sound file. A decoding must be whole: a channel count and rate, one 16-bit
// sample per float, at most the float bound, and a loop inside its frames.
#include "audio/DecodedSound.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto sound = hv::audio::decodeSound(bytes);
    if (sound) {
        if (sound->channels == 0 || sound->sampleRate == 0 || sound->pcm16.size() != sound->samples.size() ||
            sound->samples.size() > hv::audio::maxDecodedFloats)
            std::abort();
        if (sound->hasLoop && !(sound->loopStart < sound->loopEnd && sound->loopEnd <= sound->frames()))
            std::abort();
    }
    if (const auto loop = hv::audio::findSampleLoop(bytes, 1000); loop && !(loop->start < loop->end && loop->end <= 1000))
        std::abort();
    return 0;
}
