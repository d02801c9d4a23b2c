// The height-map readers: uncompressed 8- or 24-bit BMP and 256-colour PCX, both turned into grey levels.
// Every offset is worked out in 64 bits and checked against the file before it is read.
#include "brush/FloorLofter.h"

#include <array>
#include <fstream>
#include <iterator>

namespace hv {

namespace {

constexpr const char* notAHeightMap = "Height maps must be BMP or PCX files";
constexpr const char* notAPlainBmp = "Height maps must be uncompressed 8 or 24 bit BMP files";
constexpr const char* notAPcx = "Height maps must be 256 color PCX files";

// The header fields readBmp takes at fixed offsets end at byte 50, so a file of this length needs
// no further check for them.
constexpr size_t smallestFile = 54;
// 128 header bytes, 768 palette bytes and one more, which keeps size − 769 from falling below the
// start of the data.
constexpr size_t smallestPcx = 897;
constexpr size_t pcxDataStart = 128;
constexpr size_t pcxPaletteSize = 768;

bool fail(std::string* error, std::string message) {
    if (error != nullptr)
        *error = std::move(message);
    return false;
}

// Low byte first. The caller must know that at + 1 is inside the span, since nothing is checked
// here.
uint32_t u16At(std::span<const uint8_t> b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8;
}
uint32_t u32At(std::span<const uint8_t> b, size_t at) {
    return u16At(b, at) | u16At(b, at + 2) << 16;
}

bool readBmp(std::span<const uint8_t> b, HeightImage& image, std::string* error) {
    const uint64_t dataOffset = u32At(b, 10);
    // The palette follows the 14-byte file header and an info header whose own length is stored at
    // offset 14.
    const uint64_t paletteStart = 14 + uint64_t{u32At(b, 14)};
    const auto width = static_cast<int32_t>(u32At(b, 18));
    const auto height = static_cast<int32_t>(u32At(b, 22));
    const uint32_t bits = u16At(b, 28);
    const uint32_t compression = u32At(b, 30);
    const uint32_t coloursUsed = u32At(b, 46);
    // INT32_MIN is refused because its magnitude, 2^31, would not fit the int32 height of the
    // image.
    if (compression != 0 || (bits != 8 && bits != 24) || width <= 0 || height == 0 || height == INT32_MIN)
        return fail(error, notAPlainBmp);

    std::array<uint8_t, 256> grey{};
    if (bits == 8) {
        // A count of 0 or above 256 means a full palette. With a shorter one, pixel values past
        // its end stay grey level 0.
        const uint32_t entries = coloursUsed >= 1 && coloursUsed <= 256 ? coloursUsed : 256;
        for (uint32_t i = 0; i < entries; ++i) {
            const uint64_t entry = paletteStart + 4 * uint64_t{i};
            // Entries are 4 bytes apart but only the first three, blue, green and red, are read,
            // so the last entry may lack its fourth byte.
            if (entry + 2 >= b.size())
                return fail(error, "BMP palette truncated");
            grey[i] = greyOf(b[entry + 2], b[entry + 1], b[entry]);
        }
    }

    // A negative height marks rows stored from the top down. It is widened before it is negated,
    // so the sign change cannot overflow.
    const uint64_t rows =
        height < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{height}) : static_cast<uint64_t>(height);
    const uint64_t bytesPerPixel = bits / 8;
    const uint64_t rowBytes = static_cast<uint64_t>(width) * bytesPerPixel;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and a stride of
    // 16.
    const uint64_t stride = (rowBytes + 3) / 4 * 4;
    // With a positive height the bottom row comes first: of 3 rows, picture row 0 lies 2 strides
    // past the data offset. The largest product stays below 2^64.
    auto storedAt = [&](uint64_t r) { return dataOffset + (height < 0 ? r : rows - 1 - r) * stride; };
    // Every row is checked before the picture is allocated, so its size is bounded by the file's.
    for (uint64_t r = 0; r < rows; ++r)
        if (storedAt(r) + rowBytes > b.size())
            return fail(error, "BMP data truncated");

    image.width = width;
    image.height = static_cast<int32_t>(rows);
    image.pixels.assign(static_cast<size_t>(rows) * static_cast<size_t>(width), 0);
    for (uint64_t r = 0; r < rows; ++r) {
        const uint8_t* row = b.data() + storedAt(r);
        uint8_t* out = image.pixels.data() + r * static_cast<uint64_t>(width);
        for (uint64_t c = 0; c < static_cast<uint64_t>(width); ++c) {
            const uint8_t* px = row + c * bytesPerPixel;
            out[c] = bits == 8 ? grey[px[0]] : greyOf(px[2], px[1], px[0]);
        }
    }
    return true;
}

bool readPcx(std::span<const uint8_t> b, HeightImage& image, std::string* error) {
    // The window's bounds are inclusive, hence the 1 added: columns 0 to 255 make a width of 256.
    const int32_t width = static_cast<int32_t>(u16At(b, 8)) - static_cast<int32_t>(u16At(b, 4)) + 1;
    const int32_t height = static_cast<int32_t>(u16At(b, 10)) - static_cast<int32_t>(u16At(b, 6)) + 1;
    const auto bytesPerLine = static_cast<int32_t>(u16At(b, 66));
    if (b[3] != 8 || b[65] != 1 || width <= 0 || height <= 0 || bytesPerLine < width)
        return fail(error, notAPcx);
    // Run-length data can be far shorter than the picture it describes, so the file's size does
    // not bound the allocation below; this limit does.
    if (width > maxHeightMapSide || height > maxHeightMapSide)
        return fail(error, "Height maps may be at most 4096 pixels on a side");

    std::array<uint8_t, 256> grey{};
    const size_t palette = b.size() - pcxPaletteSize;
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = greyOf(b[palette + 3 * i], b[palette + 3 * i + 1], b[palette + 3 * i + 2]);

    // The decoded buffer has bytesPerLine entries a row; columns at or past the width are never shown,
    // so they are dropped as they are decoded.
    image.width = width;
    image.height = height;
    // Data that ends early is not an error: pixels it never reaches keep the grey of palette entry
    // 0.
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), grey[0]);
    const uint64_t total = static_cast<uint64_t>(bytesPerLine) * static_cast<uint64_t>(height);
    uint64_t written = 0;
    // Places one decoded byte by its running number. With 6 bytes a line and a width of 5, byte 5
    // is dropped and byte 6 opens row 1.
    auto put = [&](uint8_t value) {
        const uint64_t r = written / static_cast<uint64_t>(bytesPerLine);
        const uint64_t c = written % static_cast<uint64_t>(bytesPerLine);
        if (c < static_cast<uint64_t>(width))
            image.pixels[r * static_cast<uint64_t>(width) + c] = grey[value];
        ++written;
    };
    // The byte at size − 769 only ever serves as the value of a run that starts just before it.
    const size_t end = b.size() - pcxPaletteSize - 1;
    for (size_t at = pcxDataStart; at < end && written < total;) {
        const uint8_t byte = b[at];
        // Two set top bits mark a run with its length in the low six: 0xC5 0x10 writes 0x10 five
        // times. 0xC0 is a run of none and only moves the read position on.
        if (byte >= 0xC0) {
            const uint8_t value = b[at + 1];
            // A run may go on into the next row; it is cut off at the end of the picture, so put
            // never writes past the pixels.
            for (int n = byte & 0x3F; n > 0 && written < total; --n)
                put(value);
            at += 2;
        } else {
            put(byte);
            at += 1;
        }
    }
    return true;
}

} // namespace

uint8_t greyOf(uint8_t red, uint8_t green, uint8_t blue) {
    // The weights add up to 1000 and the 500 rounds to nearest: white gives 255, pure red 76745 /
    // 1000 = 76.
    return static_cast<uint8_t>((299 * red + 587 * green + 114 * blue + 500) / 1000);
}

// The readers refuse a file before they write to the image, so on failure the caller's picture is
// unchanged.
bool readHeightMap(std::span<const uint8_t> bytes, HeightImage& image, std::string* error) {
    if (bytes.size() < smallestFile)
        return fail(error, notAHeightMap);
    if (bytes[0] == 'B')
        return bytes[1] == 'M' ? readBmp(bytes, image, error) : fail(error, notAHeightMap);
    // The length is tested here because readPcx subtracts the palette size from it without a check
    // of its own.
    if (bytes.size() >= smallestPcx && bytes[0] == 0x0A)
        return readPcx(bytes, image, error);
    return fail(error, notAHeightMap);
}

bool FloorLofter::loadHeightMap(const std::filesystem::path& path, HeightImage& image, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(error, "Cannot open " + path.string());
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return fail(error, "Cannot open " + path.string());
    return readHeightMap(bytes, image, error);
}

} // namespace hv
