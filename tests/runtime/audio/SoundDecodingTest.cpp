#include "audio/DecodedSound.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace hv::audio {
namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void putTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A chunk with its declared size (by default the body's) and the pad byte of an odd body.
Bytes chunk(const char* tag, const Bytes& body, std::optional<uint32_t> declared = std::nullopt) {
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
Bytes wave(uint16_t format, uint16_t channels, uint32_t rate, const Bytes& data, const std::vector<Bytes>& extra = {}) {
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

Bytes pcm(const std::vector<int16_t>& samples) {
    Bytes b;
    for (int16_t s : samples)
        put16(b, uint16_t(s));
    return b;
}

Bytes floats(const std::vector<float>& samples) {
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
Bytes smplBody(uint32_t loops, uint32_t start, uint32_t end, size_t size = 60) {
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

TEST(SoundDecoding, PcmWaveGivesItsSamplesRateAndChannels) {
    const std::vector<int16_t> samples{0, 16384, -32768, 32767, 1, -1};
    const auto sound = decodeSound(wave(1, 2, 22050, pcm(samples)));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->sampleRate, 22050u);
    EXPECT_EQ(sound->channels, 2u);
    EXPECT_EQ(sound->frames(), 3u);
    EXPECT_DOUBLE_EQ(sound->duration(), 3.0 / 22050);
    ASSERT_EQ(sound->samples.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(sound->samples[i], float(samples[i]) / 32768.0f) << i;
    EXPECT_EQ(sound->pcm16, samples);
    EXPECT_FALSE(sound->nonWave);
    EXPECT_FALSE(sound->hasLoop);
}

TEST(SoundDecoding, FloatSamplesRoundToSixteenBitsHalfToEven) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto sound = decodeSound(wave(3, 1, 8000, floats({1.0f, -1.0f, 0.5f, 2.5f / 32768, 1.5f / 32768, 3.0f, nan})));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->pcm16, (std::vector<int16_t>{32767, -32768, 16384, 2, 2, 32767, 0}));
}

TEST(SoundDecoding, Pcm16FollowsTheRoundingMode) {
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const int16_t up = pcm16Sample(2.25f / 32768);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(up, 3);
    EXPECT_EQ(pcm16Sample(-std::numeric_limits<float>::infinity()), -32768);
}

TEST(SoundDecoding, BytesThatAreNoSoundGiveNull) {
    EXPECT_FALSE(decodeSound({}));
    const std::string text = "this is no audio file at all, only words";
    EXPECT_FALSE(decodeSound(Bytes(text.begin(), text.end())));
    Bytes truncated = wave(1, 1, 8000, pcm({1, 2, 3}));
    truncated.resize(30);
    EXPECT_FALSE(decodeSound(truncated));
}

struct LoopCase {
    const char* name;
    std::vector<Bytes> extra;
    bool hasLoop;
    uint64_t start, end;
};

TEST(SoundDecoding, SmplChunkGivesTheFirstLoop) {
    const Bytes oddChunk = chunk("junk", Bytes{1, 2, 3});
    const std::vector<LoopCase> cases{
        {"end is inclusive", {chunk("smpl", smplBody(1, 100, 199))}, true, 100, 200},
        {"end past the data", {chunk("smpl", smplBody(1, 100, 5000))}, true, 100, 300},
        {"size 59", {chunk("smpl", smplBody(1, 100, 199, 59))}, false, 0, 0},
        {"zero loops", {chunk("smpl", smplBody(0, 100, 199))}, false, 0, 0},
        {"start not before end", {chunk("smpl", smplBody(1, 300, 400))}, false, 0, 0},
        {"second smpl unread", {chunk("smpl", smplBody(0, 1, 2)), chunk("smpl", smplBody(1, 100, 199))}, false, 0, 0},
        {"odd chunk skipped with its pad", {oddChunk, chunk("smpl", smplBody(1, 7, 9))}, true, 7, 10},
        {"chunk past the data", {chunk("smpl", smplBody(1, 100, 199), 200)}, false, 0, 0},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sound = decodeSound(wave(1, 1, 8000, pcm(std::vector<int16_t>(300, 5)), c.extra));
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->frames(), 300u);
        EXPECT_EQ(sound->hasLoop, c.hasLoop);
        EXPECT_EQ(sound->loopStart, c.start);
        EXPECT_EQ(sound->loopEnd, c.end);
    }
}

TEST(SoundDecoding, ChunkSizeNearFourGigabytesEndsTheWalk) {
    // Offset + 8 + 0xFFFFFFF8 is the same offset again in 32 bits.
    Bytes bytes = wave(1, 1, 8000, pcm({1, 2}), {chunk("huge", {}, 0xFFFFFFF8u), chunk("smpl", smplBody(1, 0, 1))});
    EXPECT_FALSE(findSampleLoop(bytes, 2));
}

TEST(SoundDecoding, LoopNeedsRiffWave) {
    Bytes bytes = wave(1, 1, 8000, pcm({1, 2, 3}), {chunk("smpl", smplBody(1, 0, 1))});
    ASSERT_TRUE(findSampleLoop(bytes, 3));
    std::memcpy(bytes.data() + 8, "WAVX", 4);
    EXPECT_FALSE(findSampleLoop(bytes, 3));
    EXPECT_FALSE(findSampleLoop(std::span(bytes).first(19), 3));
}

} // namespace
} // namespace hv::audio
