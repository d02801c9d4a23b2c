// Writing 8-bit palettised images as BMP and PCX files.
#include "assets/images/ImageFile.h"

namespace hv::compiler {

namespace {

constexpr uint32_t bmpDataOffset = 1078; // 14-byte file header, 40-byte info header, 256 colours
constexpr size_t pcxHeaderSize = 128;
// The length shares its byte with the two marker bits, leaving six bits and so at most 63.
constexpr size_t longestPcxRun = 63;

void putU16(std::string& out, uint32_t value) {
    out += char(value & 0xFF);
    out += char(value >> 8 & 0xFF);
}

// Low half first, which with putU16 gives little-endian order on any host.
void putU32(std::string& out, uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

uint8_t channel(uint32_t colour, int shift) {
    return uint8_t(colour >> shift & 0xFF);
}

// Runs stop at the end of the row, so each row is encoded by itself. A stretch of 100 equal pixels
// becomes a run of 63 and one of 37.
void encodePcxRow(std::string& out, const uint8_t* row, size_t width) {
    for (size_t x = 0; x < width;) {
        const uint8_t value = row[x];
        size_t run = 1;
        while (x + run < width && run < longestPcxRun && row[x + run] == value)
            ++run;
        // A single value of 0xC0 or more would be read as a run marker, so it is written as a run
        // of one: 200 becomes 0xC1 0xC8.
        if (run > 1 || value >= 0xC0)
            out += char(0xC0 | run);
        out += char(value);
        x += run;
    }
}

} // namespace

std::string encodeBmp(const Image& image) {
    // Rows are padded to a multiple of four bytes, so a width of 130 takes 132.
    const uint32_t stride = (image.width + 3) & ~3u;
    const uint32_t dataSize = image.height * stride;
    std::string out = "BM";
    putU32(out, bmpDataOffset + dataSize);
    putU32(out, 0);
    putU32(out, bmpDataOffset);
    putU32(out, 40);
    putU32(out, image.width);
    putU32(out, image.height);
    putU16(out, 1);
    putU16(out, 8);
    putU32(out, 0);
    putU32(out, dataSize);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 256);
    putU32(out, 256);
    // The palette goes out as blue, green, red and a zero byte, the order decodeBmp reads back;
    // alpha is not kept.
    for (uint32_t colour : image.palette) {
        out += char(channel(colour, 16));
        out += char(channel(colour, 8));
        out += char(channel(colour, 0));
        out += '\0';
    }
    out.reserve(out.size() + dataSize);
    for (uint32_t i = 0; i < image.height; ++i) {
        // i = 0 picks the last image row, because BMP stores the bottom row first.
        const uint8_t* row = image.pixels.data() + size_t(image.height - 1 - i) * image.width;
        out.append(reinterpret_cast<const char*>(row), image.width);
        out.append(stride - image.width, '\0');
    }
    return out;
}

std::string encodePcx(const Image& image) {
    std::string out;
    out += char(10); // manufacturer
    out += char(5);  // version
    out += char(1);  // run-length encoded
    out += char(8);  // bits per pixel
    putU16(out, 0);
    putU16(out, 0);
    // The corners are inclusive, so a width of 256 is stored as 255 and decodePcx adds the 1
    // again.
    putU16(out, image.width - 1);
    putU16(out, image.height - 1);
    // The resolution fields hold the sides rather than dots per inch.
    putU16(out, image.width);
    putU16(out, image.height);
    // Sixteen bytes are written so far, so these 49 bring the plane count to offset 65 and the
    // bytes per line to 66, where decodePcx reads them.
    out.append(49, '\0'); // 16-colour palette and the reserved byte
    out += char(1);       // planes
    putU16(out, image.width);
    out.resize(pcxHeaderSize, '\0');
    for (uint32_t y = 0; y < image.height; ++y)
        encodePcxRow(out, image.pixels.data() + size_t(y) * image.width, image.width);
    // Marks the start of the palette. Nothing may be added after the colours, since decodePcx
    // takes the last 768 bytes of the file as the palette.
    out += char(0x0C);
    for (uint32_t colour : image.palette) {
        out += char(channel(colour, 0));
        out += char(channel(colour, 8));
        out += char(channel(colour, 16));
    }
    return out;
}

} // namespace hv::compiler
