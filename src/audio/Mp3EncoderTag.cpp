// The LAME tag of an MP3: what the encoder added around the source. The decoder plays the tag's own frame
// as silence, then the encoder delay, the source and the padding that fills the last frame, all of it
// behind by the delay of its synthesis filters.
#include "audio/DecodedSound.h"

#include <cstring>

namespace hv::audio {

namespace {

// Layer III output lags its input by this many frames (the overlap of the MDCT and the polyphase
// filterbank), so the source begins that much after the encoder delay and ends in the padding.
constexpr uint64_t kDecoderDelay = 529;

// Where the first frame begins: after an ID3v2 tag (its size stored 7 bits a byte, a footer when flag
// 0x10 is set), else at 0. None when the tag runs past the bytes.
std::optional<size_t> firstFrameOffset(std::span<const uint8_t> bytes) {
    if (bytes.size() < 10 || std::memcmp(bytes.data(), "ID3", 3) != 0)
        return size_t{0};
    uint64_t size = 0;
    for (size_t i = 6; i < 10; ++i) {
        if (bytes[i] & 0x80)
            return std::nullopt;
        size = (size << 7) | bytes[i];
    }
    const uint64_t end = 10 + size + ((bytes[5] & 0x10) ? 10 : 0);
    if (end > bytes.size())
        return std::nullopt;
    return size_t(end);
}

} // namespace

std::optional<EncoderFrames> findMp3EncoderFrames(std::span<const uint8_t> bytes) {
    const std::optional<size_t> frame = firstFrameOffset(bytes);
    if (!frame || bytes.size() - *frame < 4)
        return std::nullopt;
    const uint8_t* header = bytes.data() + *frame;
    const unsigned version = (header[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const unsigned layer = (header[1] >> 1) & 3;   // 1 Layer III
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0 || version == 1 || layer != 1 ||
        (header[2] >> 4) == 15 || ((header[2] >> 2) & 3) == 3)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    const bool mono = (header[3] >> 6) == 3;
    const size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    // The Info (or Xing) header follows the side information; its flags say which of the frame count
    // (4 bytes), byte count (4), seek table (100) and quality (4) come before the LAME extension.
    size_t at = *frame + 4 + sideInfo;
    if (bytes.size() < at || bytes.size() - at < 8)
        return std::nullopt;
    if (std::memcmp(bytes.data() + at, "Info", 4) != 0 && std::memcmp(bytes.data() + at, "Xing", 4) != 0)
        return std::nullopt;
    const uint8_t flags = bytes[at + 7];
    at += 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    // The extension: a 9-byte encoder version, then at 21 the delay and padding, 12 bits each.
    if (bytes.size() < at || bytes.size() - at < 24 || std::memcmp(bytes.data() + at, "LAME", 4) != 0)
        return std::nullopt;
    const uint64_t delay = (uint64_t(bytes[at + 21]) << 4) | (bytes[at + 22] >> 4);
    const uint64_t padding = (uint64_t(bytes[at + 22] & 0x0F) << 8) | bytes[at + 23];
    // A padding shorter than the lag leaves the source's last frames inside the decoder.
    return EncoderFrames{(mpeg1 ? 1152u : 576u) + delay + kDecoderDelay,
                         padding > kDecoderDelay ? padding - kDecoderDelay : 0};
}

} // namespace hv::audio
