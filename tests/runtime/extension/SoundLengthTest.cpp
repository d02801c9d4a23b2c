#include "extension/SoundLength.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

// The header Python's wave module writes for 2 s of 16-bit stereo at 44100 Hz (byte rate 176400,
// 352800 data bytes); the samples themselves are not needed.
const std::vector<uint8_t> pythonWaveHeader = {
    0x52, 0x49, 0x46, 0x46, 0x44, 0x62, 0x05, 0x00, 0x57, 0x41, 0x56, 0x45, 0x66, 0x6D, 0x74,
    0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1,
    0x02, 0x00, 0x04, 0x00, 0x10, 0x00, 0x64, 0x61, 0x74, 0x61, 0x20, 0x62, 0x05, 0x00};

// `size` bytes starting with a frame header of the given second and third bytes.
std::vector<uint8_t> mpeg(uint8_t second, uint8_t third, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    bytes[0] = 0xFF;
    bytes[1] = second;
    bytes[2] = third;
    return bytes;
}

TEST(SoundLength, WaveHeadersGiveDataSizeOverByteRate) {
    EXPECT_FLOAT_EQ(soundFileSeconds(pythonWaveHeader), 2.0f);
    // 40 bytes hold the byte rate but no data size.
    EXPECT_EQ(soundFileSeconds(std::span(pythonWaveHeader).first(40)), 0.0f);
    EXPECT_EQ(soundFileSeconds(std::span(pythonWaveHeader).first(31)), 0.0f);
    std::vector<uint8_t> noRate = pythonWaveHeader;
    noRate[28] = noRate[29] = noRate[30] = noRate[31] = 0;
    EXPECT_EQ(soundFileSeconds(noRate), 0.0f);
}

TEST(SoundLength, MpegFramesGiveTheWholeFileOverTheBitRate) {
    struct Case {
        uint8_t second;
        uint8_t third;
        size_t size;
        float seconds;
    };
    const Case cases[] = {
        // MPEG-1 Layer III, index 9: 128 kbit/s.
        {0xFB, 0x90, 160000, 10.0f},
        // MPEG-1 Layer I and II at index 9: 288 and 160 kbit/s.
        {0xFF, 0x90, 36000, 1.0f},
        {0xFD, 0x90, 20000, 1.0f},
        // MPEG-2 Layer I (column 3, 144) and Layer III (column 4, 80); MPEG-2.5 Layer II likewise.
        {0xF7, 0x90, 18000, 1.0f},
        {0xF3, 0x90, 10000, 1.0f},
        {0xE5, 0x90, 10000, 1.0f},
        // Free format and the bad index have no rate.
        {0xFB, 0x00, 1000, 0.0f},
        {0xFB, 0xF0, 1000, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(soundFileSeconds(mpeg(c.second, c.third, c.size)), c.seconds)
            << std::hex << int(c.second) << " " << int(c.third);
}

TEST(SoundLength, OtherDataHasNoLength) {
    const std::vector<uint8_t> id3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB, 0x90, 0};
    EXPECT_EQ(soundFileSeconds(id3), 0.0f);
    EXPECT_EQ(soundFileSeconds(std::vector<uint8_t>{0xFF, 0xFB, 0x90}), 0.0f);
    // The sync needs the top three bits of the second byte.
    EXPECT_EQ(soundFileSeconds(mpeg(0xDB, 0x90, 1000)), 0.0f);
}

TEST(SoundLength, ConstantRateMp3FromLameLastsItsBytesOverTheRate) {
    test::TempDir dir;
    ASSERT_EQ(std::system(("cd '" + dir.path().string() +
                           "' && sox -n -r 44100 -c 1 -b 16 tone.wav synth 2 sine 440 && "
                           "lame --quiet -b 128 --cbr tone.wav tone.mp3")
                              .c_str()),
              0);
    const std::string text = test::readFile(dir.path() / "tone.mp3");
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    ASSERT_GE(bytes.size(), 4u);
    ASSERT_EQ(bytes[0], 0xFF) << "a tag before the first frame";
    EXPECT_FLOAT_EQ(soundFileSeconds(bytes), float(double(bytes.size()) * 8 / 128000));
}

} // namespace
} // namespace hv::extension
