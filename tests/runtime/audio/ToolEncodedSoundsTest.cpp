// Sounds written by Debian's own tools decode as those tools read them: FLAC and MP3 encoded from sox sines,
// "smpl" loops of a Python RIFF writer as sndfile-info reports them.
#include "audio/DecodedSound.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace hv::audio {
namespace {

// Runs a shell command in the directory; true when it exits with 0.
bool runIn(const test::TempDir& dir, const std::string& command) {
    return std::system(("cd '" + dir.path().string() + "' && " + command).c_str()) == 0;
}

std::vector<uint8_t> fileBytes(const test::TempDir& dir, const std::string& name) {
    const std::string text = test::readFile(dir.path() / name);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A 1.5 s sine of sox at the rate and channel count, as sine.wav; its frame count as soxi reads it.
uint64_t writeSine(const test::TempDir& dir, uint32_t rate, uint32_t channels) {
    const std::string format = "-r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16";
    EXPECT_TRUE(
        runIn(dir, "sox -n " + format + " sine.wav synth 1.5 sine 440 && soxi -s sine.wav > frames.txt"));
    return std::stoull(test::readFile(dir.path() / "frames.txt"));
}

struct Layout {
    uint32_t rate;
    uint32_t channels;
};

TEST(ToolEncodedSounds, FlacDecodesToTheSamplesOfItsSource) {
    for (const Layout& layout : {Layout{44100, 1}, Layout{48000, 2}}) {
        SCOPED_TRACE(layout.rate);
        test::TempDir dir;
        const uint64_t frames = writeSine(dir, layout.rate, layout.channels);
        ASSERT_TRUE(runIn(dir, "flac --silent sine.wav -o sine.flac"));
        const auto source = decodeSound(fileBytes(dir, "sine.wav"));
        const auto flac = decodeSound(fileBytes(dir, "sine.flac"));
        ASSERT_TRUE(source && flac);
        EXPECT_EQ(flac->frames(), frames);
        EXPECT_EQ(flac->sampleRate, layout.rate);
        EXPECT_EQ(flac->channels, layout.channels);
        EXPECT_TRUE(flac->nonWave);
        EXPECT_TRUE(flac->pcm16 == source->pcm16) << "lossless samples differ";
    }
}

// lame adds frames around the source: its tag's frame, the encoder delay and the padding of the last
// frame, which the LAME tag records and lame --decode trims. Decoded here, the MP3 lasts as long as its
// source and lines up with lame's own decoding sample for sample.
TEST(ToolEncodedSounds, Mp3LastsAsLongAsItsSource) {
    for (const Layout& layout : {Layout{44100, 1}, Layout{22050, 2}}) {
        SCOPED_TRACE(layout.rate);
        test::TempDir dir;
        const uint64_t frames = writeSine(dir, layout.rate, layout.channels);
        ASSERT_TRUE(runIn(dir, "lame --quiet -b 128 --cbr sine.wav sine.mp3 && lame --quiet --decode sine.mp3 "
                               "trimmed.wav && soxi -s trimmed.wav > trimmed.txt"));
        ASSERT_EQ(std::stoull(test::readFile(dir.path() / "trimmed.txt")), frames);
        const auto mp3 = decodeSound(fileBytes(dir, "sine.mp3"));
        const auto lame = decodeSound(fileBytes(dir, "trimmed.wav"));
        ASSERT_TRUE(mp3 && lame);
        EXPECT_EQ(mp3->sampleRate, layout.rate);
        EXPECT_EQ(mp3->channels, layout.channels);
        EXPECT_TRUE(mp3->nonWave);
        EXPECT_FALSE(mp3->hasLoop);
        EXPECT_EQ(mp3->frames(), frames);
        ASSERT_EQ(mp3->pcm16.size(), lame->pcm16.size());
        // Two decoders of the same frames agree but for rounding once aligned; a shift of one sample of the
        // full-scale 440 Hz sine would differ by some 2000.
        int worst = 0;
        for (size_t i = 0; i < mp3->pcm16.size(); ++i)
            worst = std::max(worst, std::abs(mp3->pcm16[i] - lame->pcm16[i]));
        EXPECT_LT(worst, 64);

        // Without the tag (lame -t) nothing is trimmed: whole frames, the encoder's delay and padding in.
        ASSERT_TRUE(runIn(dir, "lame --quiet -t -b 128 --cbr sine.wav bare.mp3"));
        const auto bare = decodeSound(fileBytes(dir, "bare.mp3"));
        ASSERT_TRUE(bare);
        EXPECT_EQ(bare->frames() % (layout.rate > 24000 ? 1152 : 576), 0u);
        EXPECT_GT(bare->frames(), frames + 576);
    }
}

// The stdlib writer: each file 300 mono frames of 16-bit PCM at 8000 Hz, then its chunks after the data.
const char* const riffWriter = R"(import struct
def chunk(tag, body, size=None):
    b = tag + struct.pack('<I', len(body) if size is None else size) + body
    return b + (b'\0' if len(body) % 2 else b'')
def smpl(loops, start, end, size=60):
    body = struct.pack('<9I', 0, 0, 125000, 60, 0, 0, 0, loops, 0) + struct.pack('<6I', 0, 0, start, end, 0, 0)
    return chunk(b'smpl', body[:size])
def write(name, extra):
    fmt = struct.pack('<HHIIHH', 1, 1, 8000, 16000, 2, 16)
    body = b'WAVE' + chunk(b'fmt ', fmt) + chunk(b'data', struct.pack('<300h', *([5] * 300))) + extra
    open(name, 'wb').write(chunk(b'RIFF', body))
)";

struct LoopFile {
    const char* name;
    const char* chunks;   // Python expression of the chunks after the data
    const char* reported; // what sndfile-info says of them
    bool hasLoop;
    uint64_t start, end;
};

TEST(ToolEncodedSounds, SmplLoopsAsSndfileInfoReportsThem) {
    const std::vector<LoopFile> files{
        {"end inclusive", "smpl(1, 100, 199)", "Start :   100  End :   199", true, 100, 200},
        {"end past the data", "smpl(1, 100, 5000)", "Start :   100  End :  5000", true, 100, 300},
        {"size 59", "smpl(1, 100, 199, 59)", "smpl : 59", false, 0, 0},
        {"zero loops", "smpl(0, 100, 199)", "Loop Count   : 0", false, 0, 0},
        {"a second smpl", "smpl(0, 1, 2) + smpl(1, 100, 199)", "Start :   100  End :   199", false, 0, 0},
        {"odd chunk before", "chunk(b'junk', b'\\1\\2\\3') + smpl(1, 7, 9)", "junk : 3", true, 7, 10},
        {"size 0xFFFFFFF8 before", "chunk(b'huge', b'', 0xFFFFFFF8) + smpl(1, 0, 1)", "Frames      : 300",
         false, 0, 0},
    };
    test::TempDir dir;
    std::string writer = riffWriter;
    for (size_t i = 0; i < files.size(); ++i)
        writer += "write('loop" + std::to_string(i) + ".wav', " + files[i].chunks + ")\n";
    dir.write("writer.py", writer);
    // One interpreter for all the files: starting Python is the slow part.
    ASSERT_TRUE(
        runIn(dir, "python3 writer.py && for f in loop*.wav; do sndfile-info $f > $f.txt || exit 1; done"));
    for (size_t i = 0; i < files.size(); ++i) {
        const LoopFile& file = files[i];
        SCOPED_TRACE(file.name);
        const std::string name = "loop" + std::to_string(i) + ".wav";
        const std::string info = test::readFile(dir.path() / (name + ".txt"));
        EXPECT_NE(info.find(file.reported), std::string::npos) << info;
        const auto sound = decodeSound(fileBytes(dir, name));
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->frames(), 300u);
        EXPECT_EQ(sound->hasLoop, file.hasLoop);
        EXPECT_EQ(sound->loopStart, file.start);
        EXPECT_EQ(sound->loopEnd, file.end);
    }
}

// sox's MS-ADPCM decodes; the same file with a block header naming a predictor past the decoder's seven,
// or with nibbles that triple the step size until it outgrows 32 bits, is refused before the decoder
// library reads past its table or overflows.
TEST(ToolEncodedSounds, MsAdpcmDecodesUnlessItsBlocksWouldBreakTheDecoder) {
    for (const Layout& layout : {Layout{8000, 1}, Layout{11025, 2}}) {
        SCOPED_TRACE(layout.channels);
        test::TempDir dir;
        const uint64_t frames = writeSine(dir, layout.rate, layout.channels);
        ASSERT_TRUE(runIn(dir, "sox sine.wav -e ms-adpcm adpcm.wav"));
        const std::vector<uint8_t> adpcm = fileBytes(dir, "adpcm.wav");
        const auto sound = decodeSound(adpcm);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->channels, layout.channels);
        EXPECT_NEAR(double(sound->frames()), double(frames), 1024.0);

        const auto data = std::search(adpcm.begin(), adpcm.end(), std::begin("data"), std::end("data") - 1);
        ASSERT_NE(data, adpcm.end());
        const size_t block = size_t(data - adpcm.begin()) + 8;
        std::vector<uint8_t> predictor = adpcm;
        predictor[block + layout.channels - 1] = 7;
        EXPECT_FALSE(decodeSound(predictor));
        std::vector<uint8_t> steps = adpcm;
        std::fill_n(steps.begin() + std::ptrdiff_t(block + 7 * layout.channels), 40, uint8_t(0x88));
        EXPECT_FALSE(decodeSound(steps));
    }
}

} // namespace
} // namespace hv::audio
