// The height-map readers: ImageMagick's pictures against its own "rgb:-" output through the grey formula,
// and hand-made BMP and PCX bytes for the field checks, palettes, truncations and run-length edges.
#include "BuildPaths.h"
#include "brush/FloorLofter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace hv {
namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A BMP header with a 40-byte info header, the palette (blue, green, red, 0 per entry) after it and the
// pixel data after the palette; `data` is appended as given.
Bytes bmp(int32_t width, int32_t height, uint32_t bits, uint32_t coloursUsed,
          const std::vector<Bytes>& palette, const Bytes& data) {
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, static_cast<uint32_t>(54 + 4 * palette.size()));
    put32(b, 14, 40);
    put32(b, 18, static_cast<uint32_t>(width));
    put32(b, 22, static_cast<uint32_t>(height));
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 46, coloursUsed);
    for (const Bytes& bgr : palette) {
        b.insert(b.end(), bgr.begin(), bgr.end());
        b.push_back(0);
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A PCX of `size` bytes, 8 bits in one plane, the given extent and bytes per line, `data` at 128 and
// palette entry i = (i, 255 − i, 0) at the end.
Bytes pcx(size_t size, uint32_t xmax, uint32_t ymax, uint32_t bytesPerLine, const Bytes& data = {}) {
    Bytes b(size, 0);
    b[0] = 0x0A;
    b[3] = 8;
    put16(b, 8, xmax);
    put16(b, 10, ymax);
    b[65] = 1;
    put16(b, 66, bytesPerLine);
    std::copy(data.begin(), data.end(), b.begin() + 128);
    for (size_t i = 0; i < 256; ++i) {
        b[size - 768 + 3 * i] = static_cast<uint8_t>(i);
        b[size - 768 + 3 * i + 1] = static_cast<uint8_t>(255 - i);
    }
    return b;
}
uint8_t pcxGrey(uint8_t index) {
    return greyOf(index, static_cast<uint8_t>(255 - index), 0);
}

struct Read {
    bool ok;
    std::string error;
    HeightImage image;
};
Read read(const Bytes& bytes) {
    Read r;
    r.ok = readHeightMap(bytes, r.image, &r.error);
    return r;
}

TEST(HeightMapRead, GreyIsTheRoundedWeightedMean) {
    const struct {
        uint8_t r, g, b, grey;
    } cases[] = {{255, 0, 0, 76},
                 {0, 255, 0, 150},
                 {0, 0, 255, 29},
                 {255, 255, 255, 255},
                 {0, 0, 0, 0},
                 // 299 + 587 + 114·2 = 1114, + 500 = 1614: 1 (truncated, not 2)
                 {1, 1, 2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(greyOf(c.r, c.g, c.b), c.grey) << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b);
}

// The pictures were written by ImageMagick (8-bit BMP3, 24-bit BMP3, 256-colour PCX, 7 × 5 so that
// the BMP rows are padded, stored bottom row first); ImageMagick decodes them again for the oracle.
TEST(HeightMapRead, ImageMagickPicturesMatchItsOwnDecoding) {
    for (const char* name : {"palette8.bmp", "rgb24.bmp", "palette.pcx"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path path =
            std::filesystem::path(HV_TEST_DATA_DIR) / "brush/heightmaps" / name;
        const std::string command = "convert '" + path.string() + "' -depth 8 rgb:-";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        Bytes rgb;
        for (int ch; (ch = std::fgetc(pipe)) != EOF;)
            rgb.push_back(static_cast<uint8_t>(ch));
        ASSERT_EQ(pclose(pipe), 0);
        ASSERT_EQ(rgb.size(), 7u * 5u * 3u);

        HeightImage image;
        std::string error;
        ASSERT_TRUE(FloorLofter::loadHeightMap(path, image, &error)) << error;
        ASSERT_EQ(image.width, 7);
        ASSERT_EQ(image.height, 5);
        ASSERT_EQ(image.pixels.size(), 35u);
        for (size_t i = 0; i < 35; ++i)
            EXPECT_EQ(image.pixels[i], greyOf(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2])) << i;
    }
}

TEST(HeightMapRead, MissingFileCannotBeOpened) {
    HeightImage image;
    std::string error;
    const std::filesystem::path path = std::filesystem::path(HV_TEST_DATA_DIR) / "brush/heightmaps/none.bmp";
    EXPECT_FALSE(FloorLofter::loadHeightMap(path, image, &error));
    EXPECT_EQ(error, "Cannot open " + path.string());
}

TEST(HeightMapRead, BmpRowOrderFollowsTheSignOfTheHeight) {
    // 1 × 2, 24-bit: stored rows red then blue, each padded to 4 bytes.
    const Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0};
    const Read down = read(bmp(1, -2, 24, 0, {}, rows));
    ASSERT_TRUE(down.ok) << down.error;
    EXPECT_EQ(down.image.pixels, (Bytes{76, 29}));
    const Read up = read(bmp(1, 2, 24, 0, {}, rows));
    ASSERT_TRUE(up.ok) << up.error;
    EXPECT_EQ(up.image.height, 2);
    EXPECT_EQ(up.image.pixels, (Bytes{29, 76}));
}

TEST(HeightMapRead, BmpPaletteEntriesFollowColoursUsed) {
    std::vector<Bytes> palette(256, Bytes{0, 0, 0});
    palette[0] = {0, 0, 255}; // red: 76
    palette[1] = {0, 255, 0}; // green: 150
    palette[2] = {255, 0, 0}; // blue: 29
    palette[255] = {255, 255, 255};
    const Bytes row = {0, 1, 2, 255};
    const Read all = read(bmp(4, 1, 8, 0, palette, row));
    ASSERT_TRUE(all.ok) << all.error;
    EXPECT_EQ(all.image.pixels, (Bytes{76, 150, 29, 255}));
    // Two colours used: the entries stored after them are not read, so indices 2 and 255 are black.
    const Read two = read(bmp(4, 1, 8, 2, palette, row));
    ASSERT_TRUE(two.ok) << two.error;
    EXPECT_EQ(two.image.pixels, (Bytes{76, 150, 0, 0}));
    // More than 256 reads 256.
    const Read many = read(bmp(4, 1, 8, 257, palette, row));
    ASSERT_TRUE(many.ok) << many.error;
    EXPECT_EQ(many.image.pixels, all.image.pixels);
}

TEST(HeightMapRead, BmpTruncationsAreFoundBeforeAnyPixel) {
    // The last palette entry's red byte is the last byte of the file: it reads; one byte less does not.
    Bytes palette = bmp(1, 1, 8, 3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {});
    palette.resize(54 + 4 * 2 + 3);
    put32(palette, 10, 54); // the pixel (index 0) is read from the header
    EXPECT_TRUE(read(palette).ok);
    palette.pop_back();
    EXPECT_EQ(read(palette).error, "BMP palette truncated");

    // 3 × 2, 24-bit: 9 bytes a row, stride 12. The last row needs only its 9 bytes.
    Bytes rows = bmp(3, 2, 24, 0, {}, Bytes(12 + 9, 0x80));
    EXPECT_TRUE(read(rows).ok);
    rows.pop_back();
    EXPECT_EQ(read(rows).error, "BMP data truncated");

    // A huge declared picture in a small file is refused before anything is allocated.
    EXPECT_EQ(read(bmp(65536, 65535, 24, 0, {}, Bytes(64, 0))).error, "BMP data truncated");
    EXPECT_EQ(read(bmp(65536, -65535, 8, 1, {{0, 0, 0}}, Bytes(64, 0))).error, "BMP data truncated");
}

TEST(HeightMapRead, WideBmpReads) {
    Bytes row(5000 * 2);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<uint8_t>(i % 3);
    const Read r = read(bmp(5000, 2, 8, 3, {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}}, row));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.image.pixels.size(), 10000u);
    EXPECT_EQ(r.image.pixels[0], 29);     // bottom stored row (5000 % 3 = 2: row 1 starts with index 2)
    EXPECT_EQ(r.image.pixels[5000], 76);  // top stored row starts with index 0
    EXPECT_EQ(r.image.pixels[9999], 150); // last of the first stored row: 4999 % 3 = 1
}

TEST(HeightMapRead, FormatRefusals) {
    const std::string neither = "Height maps must be BMP or PCX files";
    const std::string plainBmp = "Height maps must be uncompressed 8 or 24 bit BMP files";
    const std::string pcxText = "Height maps must be 256 color PCX files";
    const Bytes okBmp = bmp(1, 1, 24, 0, {}, Bytes(4, 0));
    auto with = [](Bytes b, size_t at, uint32_t value, int size) {
        if (size == 4)
            put32(b, at, value);
        else if (size == 2)
            put16(b, at, value);
        else
            b[at] = static_cast<uint8_t>(value);
        return b;
    };
    const Bytes okPcx = pcx(897, 0, 0, 1);
    Bytes shortBmp = okBmp;
    shortBmp.resize(53);
    const struct {
        const char* what;
        Bytes bytes;
        std::string error;
    } cases[] = {
        {"53 bytes", shortBmp, neither},
        {"B without M", with(okBmp, 1, 'N', 1), neither},
        {"896-byte PCX", pcx(896, 0, 0, 1), neither},
        {"other first byte", with(okPcx, 0, 0x0B, 1), neither},
        {"compressed", with(okBmp, 30, 1, 4), plainBmp},
        {"4 bits", with(okBmp, 28, 4, 2), plainBmp},
        {"32 bits", with(okBmp, 28, 32, 2), plainBmp},
        {"width 0", with(okBmp, 18, 0, 4), plainBmp},
        {"negative width", with(okBmp, 18, 0xFFFFFFFF, 4), plainBmp},
        {"height 0", with(okBmp, 22, 0, 4), plainBmp},
        {"lowest height", with(okBmp, 22, 0x80000000u, 4), plainBmp},
        {"PCX 4 bits", with(okPcx, 3, 4, 1), pcxText},
        {"PCX 3 planes", with(okPcx, 65, 3, 1), pcxText},
        {"PCX xmax below xmin", with(okPcx, 4, 1, 2), pcxText},
        {"PCX ymax below ymin", with(okPcx, 6, 1, 2), pcxText},
        {"PCX line shorter than the width", pcx(897, 4, 0, 4), pcxText},
        // The side bound comes after the format checks, so a wrong format keeps its text.
        // The widest a PCX can declare: its lines hold at most 65535 bytes.
        {"PCX 65535 × 65536", pcx(897, 65534, 65535, 65535),
         "Height maps may be at most 4096 pixels on a side"},
        {"PCX 4097 high", pcx(897, 0, 4096, 1), "Height maps may be at most 4096 pixels on a side"},
        {"PCX 65535 × 65536 in 4 bits", with(pcx(897, 65534, 65535, 65535), 3, 4, 1), pcxText},
        {"PCX 65536 wide", pcx(897, 65535, 0, 65535), pcxText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = read(c.bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
    }
    EXPECT_TRUE(read(pcx(897, 4095, 4095, 4096)).ok);
}

TEST(HeightMapRead, PcxRunsLiteralsAndEarlyEnds) {
    // 3 × 2 in lines of 4 bytes: the fourth byte of each line is never shown.
    // A run of 5 × 7, a zero-count run, a literal 9, a literal 0xBF, then the data ends.
    const Read r = read(pcx(1000, 2, 1, 4, {0xC5, 7, 0xC0, 50, 9, 0xBF}));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.image.width, 3);
    EXPECT_EQ(r.image.height, 2);
    // Line 0: 7 7 7 (7); line 1: 7 9 0xBF (0). An 897-byte file decodes nothing: all entry 0.
    EXPECT_EQ(r.image.pixels,
              (Bytes{pcxGrey(7), pcxGrey(7), pcxGrey(7), pcxGrey(7), pcxGrey(9), pcxGrey(0xBF)}));
    const Read empty = read(pcx(897, 2, 1, 4));
    ASSERT_TRUE(empty.ok) << empty.error;
    EXPECT_EQ(empty.image.pixels, Bytes(6, pcxGrey(0)));
}

TEST(HeightMapRead, PcxStopsBeforeTheByteAtSizeMinus769) {
    // 2 × 1, in a file of 899 bytes: the data at 128 starts at size − 771.
    const size_t size = 899;
    // A literal at size − 771, a run whose count byte is at size − 770 with its value at size − 769.
    Bytes runAtEnd = pcx(size, 1, 0, 2, {5, 0xC3, 6});
    const Read r = read(runAtEnd);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.image.pixels, (Bytes{pcxGrey(5), pcxGrey(6)}));
    // A literal at size − 769 is not examined, nor does a zero run at size − 770 reach past it.
    const Read last = read(pcx(size, 1, 0, 2, {5, 1, 6}));
    ASSERT_TRUE(last.ok) << last.error;
    EXPECT_EQ(last.image.pixels, (Bytes{pcxGrey(5), pcxGrey(1)}));
    const Read lastOnly = read(pcx(size, 1, 0, 2, {5, 0xC0, 6}));
    ASSERT_TRUE(lastOnly.ok) << lastOnly.error;
    EXPECT_EQ(lastOnly.image.pixels, (Bytes{pcxGrey(5), pcxGrey(0)}));
}

} // namespace
} // namespace hv
