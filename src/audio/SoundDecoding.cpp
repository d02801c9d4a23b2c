#include "audio/DecodedSound.h"

#include <miniaudio.h>

#include <algorithm>
#include <cstring>

namespace hv::audio {

namespace {

constexpr ma_uint64 readFrames = 4096;

// Appends the decoder's frames to samples in blocks of 4096 until a read fails, returns nothing or the
// float bound is reached (a decoder without channels gives nothing to keep: one read).
void readAll(ma_decoder& decoder, DecodedSound& sound) {
    const uint64_t channels = sound.channels;
    std::vector<float> scratch(channels == 0 ? 4096 : readFrames * channels);
    while (true) {
        ma_uint64 frames = 0;
        const ma_result result = ma_decoder_read_pcm_frames(&decoder, scratch.data(), readFrames, &frames);
        if (frames > readFrames)
            break;
        const uint64_t room = maxDecodedFloats - sound.samples.size();
        const uint64_t floats = std::min<uint64_t>(frames * channels, room - room % std::max<uint64_t>(channels, 1));
        sound.samples.insert(sound.samples.end(), scratch.begin(), scratch.begin() + std::ptrdiff_t(floats));
        if (result != MA_SUCCESS || frames == 0 || channels == 0 || floats < frames * channels)
            break;
    }
}

// Drops the encoder's frames; a tag that claims more frames than were decoded is not believed.
void trimEncoderFrames(DecodedSound& sound, const EncoderFrames& extra) {
    const uint64_t frames = sound.frames();
    if (extra.leading > frames || extra.trailing > frames - extra.leading)
        return;
    const auto channels = static_cast<std::ptrdiff_t>(sound.channels);
    sound.samples.erase(sound.samples.end() - std::ptrdiff_t(extra.trailing) * channels, sound.samples.end());
    sound.samples.erase(sound.samples.begin(), sound.samples.begin() + std::ptrdiff_t(extra.leading) * channels);
}

} // namespace

std::shared_ptr<const DecodedSound> decodeSound(std::span<const uint8_t> bytes) {
    if (bytes.empty() || !msAdpcmDecodesSafely(bytes))
        return nullptr;
    // Format f32; channels and rate left 0: the file's own, no conversion.
    const ma_decoder_config config = ma_decoder_config_init(ma_format_f32, 0, 0);
    ma_decoder decoder;
    if (ma_decoder_init_memory(bytes.data(), bytes.size(), &config, &decoder) != MA_SUCCESS)
        return nullptr;
    auto sound = std::make_shared<DecodedSound>();
    sound->sampleRate = decoder.outputSampleRate;
    sound->channels = decoder.outputChannels;
    readAll(decoder, *sound);
    ma_decoder_uninit(&decoder);
    if (sound->channels == 0 || sound->sampleRate == 0)
        return nullptr;
    if (const auto extra = findMp3EncoderFrames(bytes))
        trimEncoderFrames(*sound, *extra);

    if (const auto loop = findSampleLoop(bytes, sound->frames())) {
        sound->hasLoop = true;
        sound->loopStart = loop->start;
        sound->loopEnd = loop->end;
    }
    sound->nonWave = bytes.size() < 4 || std::memcmp(bytes.data(), "RIFF", 4) != 0;
    sound->pcm16.resize(sound->samples.size());
    std::transform(sound->samples.begin(), sound->samples.end(), sound->pcm16.begin(), pcm16Sample);
    return sound;
}

} // namespace hv::audio
