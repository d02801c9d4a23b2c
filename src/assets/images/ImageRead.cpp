// Reading BMP and PCX files into 8-bit palettised images.
#include "assets/AssetFiles.h"
#include "assets/AssetHandler.h"
#include "assets/CasePath.h"
#include "assets/images/ImageFile.h"

#include <algorithm>

namespace hv::compiler {

namespace {

// Sixteen times the largest accepted image: room for long headers and padding, while a file that could
// only be a bad image is not read into memory whole.
constexpr uint64_t largestImageFile = uint64_t{1} << 30;

// The 14-byte file header plus the 40-byte info header. It is also the smallest size accepted as
// BMP, so the fixed header reads in decodeBmp stay inside the bytes.
constexpr size_t bmpHeaderEnd = 54;
constexpr size_t pcxHeaderEnd = 128;
// 256 colours of three bytes each, stored at the very end of the file.
constexpr size_t pcxPaletteSize = 768;
constexpr uint8_t pcxManufacturer = 10;

// Little-endian, with no bounds check: callers have to know the bytes are there. The cast through
// uint8_t keeps bytes from 0x80 up from being sign-extended where char is signed.
uint32_t u16At(std::string_view bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
}

uint32_t u32At(std::string_view bytes, size_t at) {
    return u16At(bytes, at) | u16At(bytes, at + 2) << 16;
}

// Packs red lowest and sets alpha to 255: (0x12, 0x34, 0x56) becomes 0xFF563412.
uint32_t opaque(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | 0xFF000000u;
}

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 48 & 47 is 32. Zero
// and negative sides are turned away first.
bool isPowerOfTwo(int64_t side) {
    return side > 0 && (side & (side - 1)) == 0;
}

// The side checks both formats share, in their order; nothing when the sides are usable.
std::optional<std::string> checkSides(int64_t width, int64_t height) {
    // This test comes first, so a side of 10000 is reported as no power of two, while 16384 is
    // reported as too large.
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height))
        return "Texture dimensions are not powers of two";
    if (width > largestImageSide || height > largestImageSide)
        return "Texture dimensions are too large";
    return std::nullopt;
}

std::string formatError(const char* format, uint32_t planes, uint32_t bits) {
    return std::string(format) + " uses an unsupported format (" + std::to_string(planes) + "/" +
           std::to_string(bits) + ")";
}

std::optional<std::string> decodeBmp(std::string_view bytes, Image& image) {
    // Read as signed, so a negative height, the BMP mark for rows stored top first, fails the side
    // check.
    const auto width = int32_t(u32At(bytes, 18));
    const auto height = int32_t(u32At(bytes, 22));
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    if (auto error = checkSides(width, height))
        return error;
    if (u32At(bytes, 30) != 0)
        return "RLE compression of BMP images not supported";
    const uint32_t planes = u16At(bytes, 26);
    const uint32_t bits = u16At(bytes, 28);
    if (planes != 1 || bits != 8)
        return formatError("BMP", planes, bits);

    // Headers of 108 and 124 bytes put the palette further on; sizes below the 40-byte header are
    // taken as 40.
    const uint64_t headerSize = u32At(bytes, 14);
    // A 40-byte header puts the palette at 54, a 124-byte one at 138. The 64-bit sum cannot wrap
    // even for a huge header size.
    const uint64_t paletteAt = headerSize >= 40 ? 14 + headerSize : bmpHeaderEnd;
    const uint32_t used = u32At(bytes, 46);
    // 0 means a full palette in BMP, and 256 or more is cut to 256, as 8-bit pixels can index no
    // further.
    const uint32_t count = used >= 1 && used <= 255 ? used : 256;
    if (paletteAt + uint64_t{4} * count > bytes.size())
        return "BMP data truncated";
    for (uint32_t j = 0; j < 256; ++j) {
        const size_t at = size_t(paletteAt) + 4 * size_t(j);
        // BMP stores blue, green, red and a fourth byte that is ignored here. Entries beyond the
        // stored count become opaque black, so each pixel value has a colour.
        image.palette[j] = j < count ? opaque(uint8_t(bytes[at + 2]), uint8_t(bytes[at + 1]), uint8_t(bytes[at]))
                                     : opaque(0, 0, 0);
    }

    // Rows lie in ascending order, so the last one fitting means all do; its padding may be missing.
    const uint64_t stride = (uint64_t(width) + 3) & ~uint64_t{3};
    const uint64_t dataAt = u32At(bytes, 10);
    // Width 2, height 2 and data at 1078 give stride 4, so 1078 + 4 + 2 = 1084 bytes are enough.
    // This check is what keeps the substr calls below in range.
    if (dataAt + (uint64_t(height) - 1) * stride + uint64_t(width) > bytes.size())
        return "BMP data truncated";
    image.pixels.assign(size_t(width) * size_t(height), 0);
    // File row 0 is the bottom of the picture, so it is copied into the last row of the image.
    for (uint32_t r = 0; r < image.height; ++r) {
        const std::string_view row = bytes.substr(size_t(dataAt + r * stride), image.width);
        std::copy(row.begin(), row.end(), image.pixels.begin() + ptrdiff_t(size_t(image.height - 1 - r) * image.width));
    }
    return std::nullopt;
}

std::optional<std::string> decodePcx(std::string_view bytes, Image& image) {
    // The header holds inclusive corner coordinates: 0 and 255 make a side of 256. Reversed
    // corners give zero or less and fail the side check.
    const int64_t width = int32_t(u16At(bytes, 8)) - int32_t(u16At(bytes, 4)) + 1;
    const int64_t height = int32_t(u16At(bytes, 10)) - int32_t(u16At(bytes, 6)) + 1;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    if (auto error = checkSides(width, height))
        return error;
    const uint32_t planes = uint8_t(bytes[65]);
    const uint32_t bits = uint8_t(bytes[3]);
    if (planes != 1 || bits != 8)
        return formatError("PCX", planes, bits);

    // Lines longer than the width (odd widths padded to even) keep only their first width bytes.
    const size_t line = std::max<size_t>(size_t(width), u16At(bytes, 66));
    // Counts decoded bytes with line padding included, so it can exceed the number of pixels.
    const size_t total = line * size_t(height);
    image.pixels.assign(size_t(width) * size_t(height), 0);
    const auto put = [&](size_t position, uint8_t value) {
        const size_t column = position % line;
        if (column < image.width)
            image.pixels[position / line * image.width + column] = value;
    };
    size_t in = pcxHeaderEnd;
    size_t out = 0;
    while (out < total && in < bytes.size()) {
        const auto b = uint8_t(bytes[in]);
        // The two top bits mark a run, and the low six hold its length: 0xC5 0x07 puts five pixels
        // of 7. A length of 0 puts nothing but still uses up both bytes.
        if (b >= 0xC0 && in + 1 < bytes.size()) {
            const size_t count = b & 0x3Fu;
            const auto value = uint8_t(bytes[in + 1]);
            // A run may cross from one line into the next; the test against total keeps it from
            // writing past the last row.
            for (size_t k = 0; k < count && out + k < total; ++k)
                put(out + k, value);
            out += count;
            in += 2;
        } else {
            put(out++, b);
            ++in;
        }
    }
    // Counted back from the end, as the length of the run-length data is not known beforehand. The
    // size test in decodeImage keeps this from going below zero.
    const size_t paletteAt = bytes.size() - pcxPaletteSize;
    for (size_t j = 0; j < 256; ++j) {
        const size_t at = paletteAt + 3 * j;
        image.palette[j] = opaque(uint8_t(bytes[at]), uint8_t(bytes[at + 1]), uint8_t(bytes[at + 2]));
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> decodeImage(std::string_view bytes, Image& image) {
    // The size is tested before any byte is read, and these minimum sizes are what the decoders
    // rely on for their fixed header offsets.
    if (bytes.size() >= bmpHeaderEnd && bytes[0] == 'B') {
        if (bytes[1] == 'M')
            return decodeBmp(bytes, image);
    } else if (bytes.size() >= pcxHeaderEnd + pcxPaletteSize && uint8_t(bytes[0]) == pcxManufacturer) {
        return decodePcx(bytes, image);
    }
    return "Bad image format for texture import";
}

bool readImageFile(const AssetCommandContext& context, const std::string& file, Image& image) {
    std::string name = file;
    // Files may be named with backslashes, which not every platform treats as a path separator.
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::filesystem::path path = resolvePathIgnoringCase(context.baseDirectory, name);
    const std::optional<std::string> bytes = readAssetFile(path, largestImageFile);
    if (!bytes) {
        context.message("Warning: Can't open file " + path.string());
        return false;
    }
    if (std::optional<std::string> error = decodeImage(*bytes, image)) {
        context.message("Warning: " + *error + " (" + path.string() + ")");
        return false;
    }
    return true;
}

} // namespace hv::compiler
