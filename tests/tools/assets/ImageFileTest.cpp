// BMP and PCX files: the reader's refusals and decoding on hand-built files, the writers' exact bytes.
#include "assets/AssetHandler.h"
#include "assets/images/ImageFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace hv::test {
namespace {

using compiler::Image;

// Writes the low byte first, as both formats store their numbers, and drops bits above the
// sixteenth. It overwrites in place, so the string must already reach to at + 1.
void setU16(std::string& bytes, size_t at, uint32_t value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8 & 0xFF);
}

// The low half goes first, which makes the four bytes little-endian: 1078 (0x436) is laid down as
// 36 04 00 00.
void setU32(std::string& bytes, size_t at, uint32_t value) {
    setU16(bytes, at, value & 0xFFFF);
    setU16(bytes, at + 2, value >> 16);
}

// The pixel the fixtures put at (x, y) of the image, counted from the top row.
uint8_t pixelAt(uint32_t x, uint32_t y) {
    // A 4 by 2 image holds 1 to 4 in its top row and 17 to 20 below, so swapped rows or columns
    // show up. The cast wraps at 256, so larger fixtures such as 64 by 32 repeat values.
    return uint8_t(y * 16 + x + 1);
}

std::vector<uint8_t> fixturePixels(uint32_t width, uint32_t height) {
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels.push_back(pixelAt(x, y));
    return pixels;
}

// Colour j of the fixtures as the reader gives it: red j ^ 0x55, green 255 - j, blue j, opaque.
uint32_t fixtureColour(uint32_t j) {
    // Red sits in the lowest byte and alpha in the highest: j = 1 gives 0xFF01FE54.
    return (j ^ 0x55) | (255 - j) << 8 | j << 16 | 0xFF000000u;
}

// A BMP with a 40-byte header, 256 colours and rows padded to 4 bytes, laid out by hand.
std::string bmp(uint32_t width, uint32_t height) {
    // 14 bytes of file header and 40 of image header; fields not set below stay zero, which means
    // uncompressed and, for the colour count, the full 256.
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The pixels start behind both headers and the palette: 54 + 4 * 256 = 1078.
    setU32(bytes, 10, 1078);
    setU32(bytes, 14, 40);
    setU32(bytes, 18, width);
    setU32(bytes, 22, height);
    setU16(bytes, 26, 1);
    setU16(bytes, 28, 8);
    // Palette entries are stored blue, green, red and a fourth byte. That byte is 0x77 here while
    // fixtureColour has alpha 0xFF, so a reader that took it for alpha would fail the palette
    // test.
    for (uint32_t j = 0; j < 256; ++j)
        bytes += {char(j), char(255 - j), char(j ^ 0x55), char(0x77)};
    // Rounds up to the next multiple of four: widths 1 to 4 give 4, and width 6 gives 8.
    const uint32_t stride = (width + 3) & ~3u;
    // A positive height means the rows are stored from the bottom up, so the first row written is
    // image row height - 1.
    for (uint32_t r = 0; r < height; ++r) {
        for (uint32_t x = 0; x < width; ++x)
            bytes += char(pixelAt(x, height - 1 - r));
        // The padding is not zero, so a reader that takes it for pixels gives values the expected
        // image does not have.
        bytes.append(stride - width, char(0xEE));
    }
    return bytes;
}

// A PCX header for the sides with the run-length data and the 0x0C-led palette behind it.
std::string pcx(uint32_t width, uint32_t height, const std::string& data) {
    std::string bytes(128, '\0');
    bytes[0] = 10;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 8;
    // PCX stores the last column and row, not the sides, and the first ones at 4 and 6 stay zero:
    // width 4 is stored as 3.
    setU16(bytes, 8, width - 1);
    setU16(bytes, 10, height - 1);
    // One plane of 8 bits per pixel, followed by the bytes per line. The line length equals the
    // width even when that is odd; the case with padded lines changes it afterwards.
    bytes[65] = 1;
    setU16(bytes, 66, width);
    bytes += data;
    // Marker and palette take 769 bytes, so a file without any data is 128 + 769 = 897 bytes long.
    bytes += char(0x0C);
    for (uint32_t j = 0; j < 256; ++j)
        bytes += {char(j ^ 0x55), char(255 - j), char(j)};
    return bytes;
}

// Stores each pixel as a plain byte without runs. This is valid PCX only while the pixels stay
// below 0xC0, since a byte with both top bits set is read as a run length; the 4 by 2 fixture goes
// no higher than 20.
std::string literalRows(uint32_t width, uint32_t height) {
    std::string data;
    for (uint8_t pixel : fixturePixels(width, height))
        data += char(pixel);
    return data;
}

// Takes the string by value, so the shared valid files in decodeCases stay intact and a damaged
// copy can be made inside an initializer.
template <typename Change>
std::string changed(std::string bytes, Change change) {
    change(bytes);
    return bytes;
}

// One file with the outcome expected from decodeImage. The pixels are left empty where they are
// not to be compared, as in the refusals.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string error; // empty: the file reads
    std::vector<uint8_t> pixels = {};
};

// Some cases also pin the order of the checks: a file that is both 6 wide and compressed must be
// refused for its sides, not for its compression. Data given as a literal must not contain a zero
// byte, because the conversion to std::string would end there.
std::vector<DecodeCase> decodeCases() {
    const std::string ok = bmp(4, 2);
    const std::string okPcx = pcx(4, 2, literalRows(4, 2));
    const std::string badFormat = "Bad image format for texture import";
    const std::string notPowers = "Texture dimensions are not powers of two";
    const std::string tooLarge = "Texture dimensions are too large";
    const std::string truncated = "BMP data truncated";
    return {
        {"valid BMP", ok, "", fixturePixels(4, 2)},
        {"53 bytes of BMP", ok.substr(0, 53), badFormat},
        {"B then X", changed(ok, [](std::string& b) { b[1] = 'X'; }), badFormat},
        {"895-byte PCX", pcx(4, 2, "").substr(0, 895), badFormat},
        {"neither signature", std::string(2000, 'Z'), badFormat},
        {"width 6 and compressed", changed(bmp(6, 2), [](std::string& b) { setU32(b, 30, 1); }), notPowers},
        {"negative height", changed(ok, [](std::string& b) { setU32(b, 22, uint32_t(-2)); }), notPowers},
        {"zero width BMP", changed(ok, [](std::string& b) { setU32(b, 18, 0); }), notPowers},
        {"zero height PCX", changed(okPcx, [](std::string& b) {
             // First row 1 and last row 0 give a height of 0 - 1 + 1 = 0; the last row alone
             // cannot express it, since 0 to 0 is one row.
             setU16(b, 6, 1);
             setU16(b, 10, 0);
         }), notPowers},
        {"BMP 2^30 wide", changed(ok, [](std::string& b) { setU32(b, 18, 1u << 30); }), tooLarge},
        {"PCX 65536 wide", changed(okPcx, [](std::string& b) { setU16(b, 8, 0xFFFF); }), tooLarge},
        {"compressed", changed(ok, [](std::string& b) { setU32(b, 30, 2); }),
         "RLE compression of BMP images not supported"},
        {"24-bit BMP", changed(ok, [](std::string& b) { setU16(b, 28, 24); }), "BMP uses an unsupported format (1/24)"},
        {"4-bit BMP", changed(ok, [](std::string& b) { setU16(b, 28, 4); }), "BMP uses an unsupported format (1/4)"},
        {"24-bit PCX", changed(okPcx, [](std::string& b) { b[65] = 3; }), "PCX uses an unsupported format (3/8)"},
        {"last row a byte short", bmp(2, 2).substr(0, 1078 + 4 + 1), truncated},
        {"last row without its padding", bmp(2, 2).substr(0, 1078 + 4 + 2), "", fixturePixels(2, 2)},
        {"data offset 0xFFFFFFF0", changed(ok, [](std::string& b) { setU32(b, 10, 0xFFFFFFF0); }), truncated},
        {"header size 0xFFFFFFF0", changed(ok, [](std::string& b) { setU32(b, 14, 0xFFFFFFF0); }), truncated},
        {"palette past the end", changed(ok.substr(0, 54 + 4 * 16), [](std::string& b) { setU32(b, 46, 17); }),
         truncated},
        {"palette within a short file", changed(ok.substr(0, 54 + 4 * 16), [](std::string& b) {
             // Sixteen entries end at 54 + 64 = 118, exactly where the pixels now start. The eight
             // bytes appended fill two rows of four, bottom row first, so 5 to 8 come out on top.
             setU32(b, 46, 16);
             setU32(b, 10, 54 + 4 * 16);
             b += "\x01\x02\x03\x04\x05\x06\x07\x08";
         }),
         "", {5, 6, 7, 8, 1, 2, 3, 4}},
        {"PCX encoding byte 0", changed(okPcx, [](std::string& b) { b[2] = 0; }), "", fixturePixels(4, 2)},
        {"PCX run C5 07", pcx(8, 1, "\xC5\x07\x01\x02\x03"), "", {7, 7, 7, 7, 7, 1, 2, 3}},
        {"PCX run past the last pixel", pcx(4, 1, "\x09\xC7\x04"), "", {9, 4, 4, 4}},
        {"PCX run crossing a row end", pcx(2, 2, "\xC3\x04\x06"), "", {4, 4, 4, 6}},
        {"PCX lone C0 writes nothing", pcx(2, 1, "\xC0\x08\x03\x04"), "", {3, 4}},
        // Too little data: the decoder reads on into the 0x0C and the palette.
        {"PCX trailing C3 is a literal", pcx(1024, 1, "").substr(0, 128) + std::string(767, '\x01') + "\xC3", "",
         [] {
             // The cut leaves 128 + 767 + 1 = 896 bytes with C3 as the last, so no value follows
             // for it to repeat. It comes out as pixel 767, and the 256 pixels after it stay zero.
             std::vector<uint8_t> pixels(1024, 0);
             std::fill_n(pixels.begin(), 767, 1);
             pixels[767] = 0xC3;
             return pixels;
         }()},
        {"PCX short of data", pcx(4, 1, "\x01\x02"), "", {1, 2, 0x0C, 0x55}},
        {"PCX width 1 with 2-byte lines",
         changed(pcx(1, 2, "\x11\x99\x22\x99"), [](std::string& b) { setU16(b, 66, 2); }), "", {0x11, 0x22}},
    };
}

TEST(ImageFile, DecodeRefusesAndReadsHandBuiltFiles) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        Image image;
        const std::optional<std::string> error = compiler::decodeImage(c.bytes, image);
        // Success is an empty optional, which value_or turns into the empty text that DecodeCase
        // uses for a file that reads.
        EXPECT_EQ(error.value_or(""), c.error);
        if (!c.pixels.empty()) {
            EXPECT_EQ(image.pixels, c.pixels);
        }
    }
}

// Varies the two header fields that decide how many colours are read and where they start. A count
// of 0 stands for 256, and a count above 256 is cut to 256.
TEST(ImageFile, BmpPaletteCountAndPlace) {
    struct PaletteCase {
        const char* name;
        uint32_t headerSize;
        uint32_t used;
        uint32_t read; // colours taken from the file, the rest opaque black
    };
    for (const PaletteCase& c : std::vector<PaletteCase>{
             {"40-byte header, all colours", 40, 0, 256},
             {"16 colours used", 40, 16, 16},
             {"255 colours used", 40, 255, 255},
             {"colours used above 255", 40, 300, 256},
             {"12-byte header", 12, 0, 256},
             {"124-byte header", 124, 0, 256},
         }) {
        SCOPED_TRACE(c.name);
        // Both sides are powers of two, as the decoder demands, and the size field is overwritten
        // afterwards, so the rest of the layout stays that of a 40-byte header.
        std::string bytes = bmp(64, 32);
        setU32(bytes, 14, c.headerSize);
        setU32(bytes, 46, c.used);
        // For 124 bytes, 84 filler bytes push the palette from 54 to 14 + 124 = 138. With the
        // 12-byte size nothing moves, and the palette is still expected at 54.
        if (c.headerSize > 40) // the palette moves behind the longer header
            bytes.insert(54, c.headerSize - 40, char(0xAB));
        // The data offset has to follow the filler: 1078 + 124 - 40 = 1162. Sizes below 40 count
        // as 40 and leave it at 1078.
        setU32(bytes, 10, 1078 + std::max(c.headerSize, 40u) - 40);
        Image image;
        ASSERT_EQ(compiler::decodeImage(bytes, image), std::nullopt);
        EXPECT_EQ(image.width, 64u);
        EXPECT_EQ(image.height, 32u);
        EXPECT_EQ(image.pixels, fixturePixels(64, 32));
        // The file holds real colours in all 256 entries, so with 16 used, entry 16 being black
        // shows that the reader stopped at the count instead of reading on.
        for (uint32_t j = 0; j < 256; ++j)
            ASSERT_EQ(image.palette[j], j < c.read ? fixtureColour(j) : 0xFF000000u) << j;
    }
}

TEST(ImageFile, PcxPaletteIsTheLast768Bytes) {
    Image image;
    ASSERT_EQ(compiler::decodeImage(pcx(4, 2, literalRows(4, 2)), image), std::nullopt);
    for (uint32_t j = 0; j < 256; ++j)
        ASSERT_EQ(image.palette[j], fixtureColour(j)) << j;
}

TEST(ImageFile, ReadWarnsWithThePathAndFindsNamesIgnoringCase) {
    TempDir dir;
    // The name on disk differs from the one asked for below in case and in the kind of slash.
    dir.write("Textures/Wall.BMP", bmp(2, 2));
    dir.write("Textures/bad.pcx", "not an image");
    std::vector<std::string> messages;
    // The callback collects the warnings by reference, so messages has to outlive the context.
    const compiler::AssetCommandContext context{
        nullptr, dir.path(), [&](const std::string& line) { messages.push_back(line); }};

    Image image;
    EXPECT_TRUE(compiler::readImageFile(context, "textures\\wall.bmp", image));
    EXPECT_EQ(image.pixels, fixturePixels(2, 2));
    EXPECT_FALSE(compiler::readImageFile(context, "Textures/bad.pcx", image));
    EXPECT_FALSE(compiler::readImageFile(context, "Textures/none.pcx", image));
    // A directory exists under that name but cannot be read as a file, so it gets the same warning
    // as a missing one.
    EXPECT_FALSE(compiler::readImageFile(context, "Textures", image));
    const std::string base = dir.path().string();
    // Three lines for four reads, in call order: the successful one must not warn.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Warning: Bad image format for texture import (" + base + "/Textures/bad.pcx)",
                            "Warning: Can't open file " + base + "/Textures/none.pcx",
                            "Warning: Can't open file " + base + "/Textures",
                        }));
}

// The caller must pass width * height pixels, top row first, since nothing here checks the count.
Image numberedImage(uint32_t width, uint32_t height, std::vector<uint8_t> pixels) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    // The three channels of an entry differ, so a swapped order is seen; entry 255 wraps to red
    // 255, green 0, blue 1. The alpha 0x12 has no place in either format and must not leak into
    // the files.
    for (uint32_t j = 0; j < 256; ++j)
        image.palette[j] = j | (j + 1) % 256 << 8 | (j + 2) % 256 << 16 | 0x12000000u;
    return image;
}

// Puts a blank after each byte, the last included, so the expected texts below end in one too.
std::string hex(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        // The cast matters where char is signed: without it, bytes from 0x80 up would give a
        // negative index.
        text += digits[uint8_t(c) >> 4];
        text += digits[uint8_t(c) & 15];
        text += ' ';
    }
    return text;
}

TEST(ImageFile, BmpWriterLaysOutHeaderPaletteAndPaddedRows) {
    const std::string file = compiler::encodeBmp(numberedImage(2, 2, {1, 2, 3, 4}));
    // 54 header bytes, 1024 of palette and two rows of 2 pixels padded to 4: 1086, or 3E 04 in the
    // size field checked next.
    ASSERT_EQ(file.size(), 1086u);
    EXPECT_EQ(hex(file.substr(0, 54)), "42 4D 3E 04 00 00 00 00 00 00 36 04 00 00 28 00 00 00 02 00 00 00 "
                                      "02 00 00 00 01 00 08 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 "
                                      "00 00 00 01 00 00 00 01 00 00 ");
    // Colour 0 is red 0, green 1, blue 2, written blue first with a zero as the fourth byte in
    // place of the alpha 0x12.
    EXPECT_EQ(hex(file.substr(54, 8)), "02 01 00 00 03 02 01 00 ");
    EXPECT_EQ(hex(file.substr(54 + 4 * 255, 4)), "01 00 FF 00 ");
    // The bottom row, 3 and 4, comes first, and each row is padded with two zeros.
    EXPECT_EQ(hex(file.substr(1078)), "03 04 00 00 01 02 00 00 ");
}

TEST(ImageFile, PcxWriterRunsStopAtRowEndsAndLength63) {
    const std::string wide = compiler::encodePcx(numberedImage(100, 1, std::vector<uint8_t>(100, 9)));
    // The last column is 99 (0x63) and the last row 0, followed by the sides themselves, 100
    // (0x64) and 1.
    EXPECT_EQ(hex(wide.substr(0, 16)), "0A 05 01 08 00 00 00 00 63 00 00 00 64 00 01 00 ");
    EXPECT_EQ(hex(wide.substr(64, 4)), "00 01 64 00 ");
    EXPECT_EQ(wide.substr(16, 48), std::string(48, '\0'));
    EXPECT_EQ(wide.substr(68, 60), std::string(60, '\0'));
    // A run length has six bits, so 100 equal pixels split into 63 (0xC0 + 63 = FF) and 37 (0xC0 +
    // 37 = E5). The 0C behind them leads the palette.
    EXPECT_EQ(hex(wide.substr(128, 5)), "FF 09 E5 09 0C ");
    ASSERT_EQ(wide.size(), 128u + 4 + 1 + 768);
    EXPECT_EQ(hex(wide.substr(133, 6)), "00 01 02 01 02 03 ");

    const std::string rows = compiler::encodePcx(numberedImage(3, 2, {200, 5, 5, 5, 200, 7}));
    // 200 is C8, which would read as a run length, so even a lone one needs the prefix C1. The
    // three fives lie across the row end and become a run of two and a plain 05 instead of one C3
    // 05.
    EXPECT_EQ(hex(rows.substr(128, 9)), "C1 C8 C2 05 05 C1 C8 07 0C ");
}

TEST(ImageFile, WrittenFilesReadBackEqual) {
    // A fixed seed gives the same pixels in each run, so a failure can be repeated.
    std::mt19937 random(75);
    for (auto [width, height] : std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {2, 8}, {16, 4}, {64, 64}}) {
        std::vector<uint8_t> pixels(size_t(width) * height);
        // About two thirds of the pixels are C0 or C1, which forms short runs of values that PCX
        // must always prefix.
        for (uint8_t& pixel : pixels) // runs of repeats among lone values, high values included
            pixel = random() % 3 == 0 ? uint8_t(random()) : uint8_t(0xC0 + random() % 2);
        const Image original = numberedImage(width, height, pixels);
        for (const std::string& file : {compiler::encodeBmp(original), compiler::encodePcx(original)}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + file.substr(0, 2));
            Image read;
            ASSERT_EQ(compiler::decodeImage(file, read), std::nullopt);
            EXPECT_EQ(read.width, width);
            EXPECT_EQ(read.height, height);
            EXPECT_EQ(read.pixels, pixels);
            // The alpha does not survive the trip: 0x12 goes in and the reader gives 0xFF.
            for (uint32_t j = 0; j < 256; ++j)
                ASSERT_EQ(read.palette[j], (original.palette[j] & 0xFFFFFF) | 0xFF000000u) << j;
        }
    }
}

} // namespace
} // namespace hv::test
