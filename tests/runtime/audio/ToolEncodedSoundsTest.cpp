// Sounds written by Debian's own tools decode as those tools read them: FLAC and MP3 encoded from sox sines,
// "smpl" loops of a Python RIFF writer as sndfile-info reports them.
#include "audio/DecodedSound.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

// The MP3 decoder keeps what lame adds around the source: its Info frame (decoded as 1152 frames of
// silence), the encoder delay and the padding that the LAME tag records, which lame --decode trims.
TEST(ToolEncodedSounds, Mp3LastsItsSourceWithTheEncodersFramesAround) {
    test::TempDir dir;
    const uint64_t frames = writeSine(dir, 44100, 1);
    ASSERT_TRUE(runIn(dir, "lame --quiet -b 128 --cbr sine.wav sine.mp3 && lame --quiet --decode sine.mp3 "
                           "trimmed.wav && soxi -s trimmed.wav > trimmed.txt"));
    ASSERT_EQ(std::stoull(test::readFile(dir.path() / "trimmed.txt")), frames);
    const std::vector<uint8_t> bytes = fileBytes(dir, "sine.mp3");
    const std::string text(bytes.begin(), bytes.end());
    const size_t tag = text.find("LAME");
    ASSERT_TRUE(text.find("Info") < tag && tag + 24 <= bytes.size());
    const uint64_t delay = (uint64_t(bytes[tag + 21]) << 4) | (bytes[tag + 22] >> 4);
    const uint64_t padding = (uint64_t(bytes[tag + 22] & 0x0F) << 8) | bytes[tag + 23];
    const auto mp3 = decodeSound(bytes);
    ASSERT_TRUE(mp3);
    EXPECT_EQ(mp3->sampleRate, 44100u);
    EXPECT_EQ(mp3->channels, 1u);
    EXPECT_TRUE(mp3->nonWave);
    EXPECT_FALSE(mp3->hasLoop);
    EXPECT_EQ(mp3->frames(), 1152 + delay + frames + padding);
    EXPECT_EQ(mp3->frames() % 1152, 0u);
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

} // namespace
} // namespace hv::audio
