/*
 * Works out how long a speech file plays without decoding any sound. The first bytes choose the
 * reader: RIFF leads to the WAV one, an MPEG frame sync to the MPEG one, and anything else gives
 * 0. Both readers divide a size by a rate.
 */
#include "extension/SoundLength.h"

#include <array>

namespace hv::extension {

namespace {

// Little-endian on every host; the caller must make sure that at + 3 lies within the bytes.
uint32_t u32At(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// kbit/s by bit-rate index; columns MPEG-1 Layer I, II, III, then MPEG-2/2.5 Layer I, Layers II and III.
// Free format (0) and the bad index (15) have no rate.
constexpr std::array<std::array<int, 5>, 16> bitRates = {{
    {-1, -1, -1, -1, -1},
    {32, 32, 32, 32, 8},
    {64, 48, 40, 48, 16},
    {96, 56, 48, 56, 24},
    {128, 64, 56, 64, 32},
    {160, 80, 64, 80, 40},
    {192, 96, 80, 96, 48},
    {224, 112, 96, 112, 56},
    {256, 128, 112, 128, 64},
    {288, 160, 128, 144, 80},
    {320, 192, 160, 160, 96},
    {352, 224, 192, 176, 112},
    {384, 256, 224, 192, 128},
    {416, 320, 256, 224, 144},
    {448, 384, 320, 256, 160},
    {-1, -1, -1, -1, -1},
}};

// The table column of a header's version and layer bits.
int bitRateColumn(unsigned version, unsigned layer) {
    if (version == 3)
        return layer == 3 ? 0 : layer == 2 ? 1 : layer == 1 ? 2 : 0;
    if (version == 2 || version == 0)
        return layer == 3 ? 3 : layer == 0 ? 0 : 4;
    return 0;
}

float waveSeconds(std::span<const uint8_t> bytes) {
    if (bytes.size() < 32)
        return 0.0f;
    const uint32_t byteRate = u32At(bytes, 28);
    // A header cut off between 32 and 43 bytes has a rate but no size, and so gives 0. With both,
    // 88200 bytes at 22050 per second give 4 seconds.
    const uint32_t dataSize = bytes.size() >= 44 ? u32At(bytes, 40) : 0;
    if (byteRate == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(dataSize) / static_cast<double>(byteRate));
}

float mpegSeconds(std::span<const uint8_t> bytes) {
    const unsigned version = (bytes[1] >> 3) & 3u;
    const unsigned layer = (bytes[1] >> 1) & 3u;
    // Bytes FF FB 90 give version 3, layer 1 and index 9, hence 128 kbit/s; a file of 160000 bytes
    // then lasts 10 seconds.
    const int rate = bitRates[(bytes[2] >> 4) & 15u][static_cast<size_t>(bitRateColumn(version, layer))];
    if (rate <= 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(bytes.size()) * 8.0 / (static_cast<double>(rate) * 1000.0));
}

} // namespace

float soundFileSeconds(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4)
        return 0.0f;
    if (bytes[0] == 'R' && bytes[1] == 'I' && bytes[2] == 'F' && bytes[3] == 'F')
        return waveSeconds(bytes);
    if (bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0)
        return mpegSeconds(bytes);
    return 0.0f;
}

} // namespace hv::extension
