#include "BuildPaths.h"
#include "audio/DecodedSound.h"
#include "runtime/audio/WaveBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace hv::audio {
namespace {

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

// Fills the stack below its caller with one byte, as earlier calls may leave it.
[[gnu::noinline]] void fillStack(uint8_t byte) {
    volatile uint8_t below[1 << 18];
    for (size_t i = 0; i < sizeof below; ++i)
        below[i] = byte;
}

// The decoder library's MP3 decoder reads this damaged frame's bits past the main data it copied into a
// buffer on its stack: the samples depended on what earlier calls had left there, and some of them were NaN.
TEST(SoundDecoding, ADamagedMp3DecodesTheSameWhateverTheStackHeld) {
    const std::string file = test::readFile(std::filesystem::path(HV_TEST_DATA_DIR) /
                                            "fuzz/corpus/fuzz_decode_sound/mp3-huffman-reads-past-its-main-data.mp3");
    const Bytes bytes(file.begin(), file.end());
    std::vector<std::vector<float>> decodings;
    for (const uint8_t byte : {0x00, 0x7F, 0xBE, 0xFF}) {
        fillStack(byte);
        const auto sound = decodeSound(bytes);
        ASSERT_TRUE(sound);
        ASSERT_TRUE(std::all_of(sound->samples.begin(), sound->samples.end(), [](float s) { return std::isfinite(s); }));
        decodings.push_back(sound->samples);
    }
    for (size_t i = 1; i < decodings.size(); ++i)
        EXPECT_EQ(decodings[i], decodings[0]) << i;
}

// The decoder library mixes at most 254 channels; a header naming more made it free an address that was
// never allocated.
TEST(SoundDecoding, WavesOfMoreChannelsThanTheDecoderMixesGiveNull) {
    EXPECT_TRUE(decodeSound(wave(1, 254, 8000, pcm(std::vector<int16_t>(254, 7)))));
    EXPECT_FALSE(decodeSound(wave(1, 255, 8000, pcm(std::vector<int16_t>(255, 7)))));
    EXPECT_FALSE(decodeSound(wave(1, 256, 8000, pcm(std::vector<int16_t>(256, 7)))));
}

// A format chunk of size 0xFFFFFFF8 made the library's 32-bit walk to the sound data step back onto itself
// for ever; a chunk before the data that runs past the end of the file is refused, a data chunk claiming
// more than a cut-short file holds still decodes what is there.
TEST(SoundDecoding, AChunkBeforeTheDataRunningPastTheEndGivesNull) {
    const Bytes hang{'R', 'I', 'F', 'F', 0xF4, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 0xF8, 0xFF, 0xFF,
                     0xFF, 2, 0, 1, 0, 0xF4, 0xFF, 0x10, 0, 'd', 'a', 't', 'a', 2, 0x90, 4, 0, 1, 0, 0x11, 0xCF, 'a'};
    EXPECT_FALSE(decodeSound(hang));
    Bytes cut = wave(1, 1, 8000, pcm(std::vector<int16_t>(64, 7)));
    cut.resize(cut.size() - 32);
    const auto sound = decodeSound(cut);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->samples.size(), 48u);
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
