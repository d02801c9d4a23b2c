// The LAME tag of an MP3's first frame, laid out by hand: where it lies for each frame layout, and every
// length checked against the bytes.
#include "audio/DecodedSound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hv::audio {
namespace {

using Bytes = std::vector<uint8_t>;

struct TagFile {
    uint8_t versionByte = 0xFB; // MPEG-1 Layer III without CRC; 0xF3 MPEG-2, 0xFD Layer II
    uint8_t modeByte = 0x00;    // stereo; 0xC0 mono
    size_t sideInfo = 32;
    const char* header = "Info";
    uint8_t flags = 0x0F;
    size_t flagBytes = 112; // what the flags announce
    const char* encoder = "LAME3.100";
    Bytes id3;
    uint8_t paddingHigh = 0x03; // padding 1000 (0x3E8); the delay is 576 (0x240)
    uint8_t paddingLow = 0xE8;
};

// The first frame up to the delay and padding.
Bytes layout(const TagFile& f) {
    Bytes b = f.id3;
    b.insert(b.end(), {0xFF, f.versionByte, 0x90, f.modeByte});
    b.insert(b.end(), f.sideInfo, 0);
    b.insert(b.end(), f.header, f.header + 4);
    b.insert(b.end(), {0, 0, 0, f.flags});
    b.insert(b.end(), f.flagBytes, 0);
    b.insert(b.end(), f.encoder, f.encoder + 9);
    b.insert(b.end(), 12, 0);
    b.insert(b.end(), {0x24, f.paddingHigh, f.paddingLow});
    return b;
}

Bytes id3(uint8_t flags, std::vector<uint8_t> size, size_t body) {
    Bytes b{'I', 'D', '3', 4, 0, flags};
    b.insert(b.end(), size.begin(), size.end());
    b.insert(b.end(), body, 0);
    return b;
}

// Leading: the tag's frame, the delay 576 and the decoder's lag 529; trailing: the padding less the lag.
TEST(Mp3EncoderTag, TheTagIsFoundAfterTheSideInformation) {
    struct Row {
        const char* what;
        TagFile file;
        uint64_t leading;
        uint64_t trailing;
    };
    const Row rows[] = {
        {"MPEG-1 stereo, every flag", {}, 1152 + 576 + 529, 1000 - 529},
        {"MPEG-1 mono, no flag", {.modeByte = 0xC0, .sideInfo = 17, .flags = 0, .flagBytes = 0}, 2257, 471},
        {"MPEG-2 stereo", {.versionByte = 0xF3, .sideInfo = 17}, 576 + 576 + 529, 471},
        {"MPEG-2 mono, frames and quality",
         {.versionByte = 0xF3, .modeByte = 0xC0, .sideInfo = 9, .flags = 9, .flagBytes = 8}, 1681, 471},
        {"a Xing header", {.header = "Xing"}, 2257, 471},
        // 0 0 1 0: 128 bytes; a footer of 10 follows when flag 0x10 is set.
        {"after an ID3v2 tag", {.id3 = id3(0, {0, 0, 1, 0}, 128)}, 2257, 471},
        {"after an ID3v2 tag with footer", {.id3 = id3(0x10, {0, 0, 0, 5}, 15)}, 2257, 471},
        {"padding 4095", {.paddingHigh = 0x0F, .paddingLow = 0xFF}, 2257, 4095 - 529},
        {"padding 530", {.paddingHigh = 0x02, .paddingLow = 0x12}, 2257, 1},
        {"padding 529", {.paddingHigh = 0x02, .paddingLow = 0x11}, 2257, 0},
        {"padding 100", {.paddingHigh = 0x00, .paddingLow = 0x64}, 2257, 0},
    };
    for (const Row& row : rows) {
        const auto found = findMp3EncoderFrames(layout(row.file));
        ASSERT_TRUE(found) << row.what;
        EXPECT_EQ(found->leading, row.leading) << row.what;
        EXPECT_EQ(found->trailing, row.trailing) << row.what;
    }
}

TEST(Mp3EncoderTag, WithoutAWholeTagNothingIsTrimmed) {
    struct Row {
        const char* what;
        Bytes bytes;
    };
    const Bytes whole = layout({});
    const Row rows[] = {
        {"cut before the padding", Bytes(whole.begin(), whole.end() - 1)},
        {"cut inside the flagged fields", Bytes(whole.begin(), whole.begin() + 60)},
        {"cut inside the header", Bytes(whole.begin(), whole.begin() + 3)},
        {"flags announcing more than is there", layout({.flags = 0x0F, .flagBytes = 100})},
        {"another encoder", layout({.encoder = "Lavf58.76"})},
        {"no Info header", layout({.header = "Junk"})},
        {"Layer II", layout({.versionByte = 0xFD})},
        {"reserved version", layout({.versionByte = 0xEB})},
        {"no frame sync", layout({.versionByte = 0x7B})},
        {"an ID3v2 size past the end", layout({.id3 = id3(0, {0x7F, 0x7F, 0x7F, 0x7F}, 0)})},
        {"an ID3v2 size byte above 0x7F", layout({.id3 = id3(0, {0x80, 0, 0, 0}, 0)})},
        {"RIFF bytes", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"nothing", Bytes{}},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(findMp3EncoderFrames(row.bytes)) << row.what;
}

} // namespace
} // namespace hv::audio
