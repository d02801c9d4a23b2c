#include "audio/DecodedSound.h"
#include "audio/WaveLayout.h"

#include <miniaudio.h>

#include <algorithm>
#include <cstring>

namespace hv::audio {

namespace {

constexpr ma_uint64 readFrames = 4096;

// The library walks a RIFF or RIFX WAVE file's chunks to the sound data in 32-bit steps: a chunk size near
// 4 GiB wraps its step to nothing and the walk never ends. A chunk before the sound data must end inside
// the file (the data chunk itself may claim more than a cut-short file holds).
bool chunksBeforeTheDataInsideTheFile(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return true;
    const bool little = std::memcmp(bytes.data(), "RIFF", 4) == 0;
    if (!little && std::memcmp(bytes.data(), "RIFX", 4) != 0)
        return true;
    for (uint64_t at = 12; at + 8 <= bytes.size();) {
        const uint8_t* chunk = bytes.data() + at;
        if (std::memcmp(chunk, "data", 4) == 0)
            return true;
        const uint64_t size = little ? uint64_t(chunk[4]) | uint64_t(chunk[5]) << 8 | uint64_t(chunk[6]) << 16 |
                                           uint64_t(chunk[7]) << 24
                                     : uint64_t(chunk[7]) | uint64_t(chunk[6]) << 8 | uint64_t(chunk[5]) << 16 |
                                           uint64_t(chunk[4]) << 24;
        const uint64_t body = size + (size & 1);
        if (body > bytes.size() - (at + 8))
            return false;
        at += 8 + body;
    }
    return true;
}

// The library sets up its channel mixing after it has read a WAVE header, and that fails for more channels
// than it mixes; its clean-up of the failure then frees an address inside the decoder itself, which
// corrupts the heap. Such bytes never reach it.
bool channelsDecodable(std::span<const uint8_t> bytes) {
    const auto layout = readWaveLayout(bytes);
    return !layout || layout->channels <= MA_MAX_CHANNELS;
}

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

// Opens the bytes with the library's WAVE, FLAC and MP3 decoders in turn, as its own trial does, but never
// through the fallback that trial ends with: that reads the bytes again through a reader that clamps a
// seek past either end instead of failing it, and the WAVE reader's chunk walk, sent back to the start by
// a damaged format chunk, then reads the same chunks for ever.
bool openDecoder(std::span<const uint8_t> bytes, ma_decoder& decoder) {
    for (const ma_encoding_format format : {ma_encoding_format_wav, ma_encoding_format_flac, ma_encoding_format_mp3}) {
        // Format f32; channels and rate left 0: the file's own, no conversion.
        ma_decoder_config config = ma_decoder_config_init(ma_format_f32, 0, 0);
        config.encodingFormat = format;
        if (ma_decoder_init_memory(bytes.data(), bytes.size(), &config, &decoder) == MA_SUCCESS)
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<const DecodedSound> decodeSound(std::span<const uint8_t> bytes) {
    if (bytes.empty() || !chunksBeforeTheDataInsideTheFile(bytes) || !msAdpcmDecodesSafely(bytes) ||
        !channelsDecodable(bytes))
        return nullptr;
    ma_decoder decoder;
    if (!openDecoder(bytes, decoder))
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
