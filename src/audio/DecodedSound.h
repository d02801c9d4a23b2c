#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace hv::audio {

// A sound decoded once at its file's own rate and channel count, shared by the cache and every voice that
// plays it; never changed after decoding.
struct DecodedSound {
    uint32_t sampleRate = 0;
    uint32_t channels = 0;
    std::vector<float> samples; // interleaved, frames × channels
    bool hasLoop = false;
    uint64_t loopStart = 0;
    uint64_t loopEnd = 0; // the frame after the loop's last
    bool nonWave = false; // the bytes do not begin with "RIFF"
    std::vector<int16_t> pcm16; // one per float: what the mixer reads

    uint64_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
    double duration() const { return sampleRate == 0 ? 0.0 : double(frames()) / sampleRate; }
};

// Most floats one decoding keeps: a small compressed file can expand to gigabytes; what was read up to
// here is kept.
inline constexpr uint64_t maxDecodedFloats = uint64_t(1) << 26;

// WAVE, FLAC or MP3 bytes decoded to floats, 16-bit copies and the loop of a WAVE "smpl" chunk; null when
// the bytes are empty or not a sound the decoder knows (or MS-ADPCM it cannot decode soundly, a WAVE of
// more channels than it mixes, or one whose chunk before the sound data runs past its end), or give no
// channels or rate. An MP3 with a LAME tag loses the frames its encoder added, so it lasts as long as its
// source.
std::shared_ptr<const DecodedSound> decodeSound(std::span<const uint8_t> bytes);

// False for MS-ADPCM WAVE bytes that the decoder library cannot decode soundly: a block header naming a
// predictor outside its table, or step sizes that grow past its 32-bit arithmetic. True for anything else.
bool msAdpcmDecodesSafely(std::span<const uint8_t> bytes);

struct SampleLoop {
    uint64_t start = 0;
    uint64_t end = 0; // the frame after the last
};

// The first loop of the first "smpl" chunk of RIFF/WAVE bytes, its end cut to frames; none when the bytes
// are no WAVE, the chunk is short, truncated or lists no loop, or the loop is empty.
std::optional<SampleLoop> findSampleLoop(std::span<const uint8_t> bytes, uint64_t frames);

// Frames an MP3 decodes to that its source did not have: before it, the tag's own frame, the encoder
// delay and the decoder's lag; after it, what is left of the last frame's padding.
struct EncoderFrames {
    uint64_t leading = 0;
    uint64_t trailing = 0;
};

// What the LAME tag in the first frame of MP3 bytes (after an ID3v2 tag) records; none without one.
std::optional<EncoderFrames> findMp3EncoderFrames(std::span<const uint8_t> bytes);

// A float sample as a 16-bit one: 32768 × f rounded to nearest in the current rounding mode, clamped;
// NaN gives 0.
int16_t pcm16Sample(float f);

} // namespace hv::audio
