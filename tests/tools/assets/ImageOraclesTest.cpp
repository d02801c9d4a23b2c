// BMP and PCX against other readers and writers: ImageMagick, netpbm and PIL decode the files we write
// to the same colours (PIL to the same indices and palette), and we read their 8-bit files to the
// colours they were made from.
#include "assets/images/ImageFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace hv::test {
namespace {

namespace fs = std::filesystem;
using compiler::Image;

// Debian's interpreter, which its python3-pil package serves.
const std::string pilPython = "/usr/bin/python3";

// Zero means the command ran and succeeded. A program that is not installed also gives a nonzero
// result, so the tests fail rather than skip without these tools.
int shell(const std::string& command) {
    return std::system(command.c_str());
}

// Binary mode and stream buffer iterators keep each byte, blanks and line ends included. A file
// that cannot be opened reads as empty.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lower case without separators, because the result is compared with the text of Python's
// bytes.hex().
std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// The RGB bytes of a binary PPM whose header is "P6 width height 255" with single blanks.
std::string ppmPixels(const std::string& file, uint32_t& width, uint32_t& height) {
    std::istringstream in(file);
    std::string magic;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Skips exactly the one blank after 255. Skipping blanks in general could swallow first pixel
    // bytes that happen to have the value of a blank or line end.
    in.get();
    // The text returned here matches no pixel data, so the caller's comparison fails. An empty
    // file also ends here, before the position is used.
    if (magic != "P6" || maxValue != 255)
        return "<not a P6 file>";
    return file.substr(size_t(in.tellg()));
}

// The image's colours as RGB bytes, pixel by pixel.
std::string rgbOf(const Image& image) {
    std::string rgb;
    // The palette keeps red in the lowest byte, so shifts of 0, 8 and 16 give red, green, blue,
    // the order of a PPM; alpha is left out.
    for (uint8_t index : image.pixels)
        for (int shift : {0, 8, 16})
            rgb += char(image.palette[index] >> shift & 0xFF);
    return rgb;
}

// 16 by 8 pixels over 40 colours, with runs and lone values at and above 0xC0.
Image sampleImage() {
    Image image;
    image.width = 16;
    image.height = 8;
    // The seed is fixed, so palette and pixels are the same in each run.
    std::mt19937 random(75);
    for (uint32_t j = 0; j < 256; ++j)
        image.palette[j] = (uint32_t(random()) & 0xFFFFFF) | 0xFF000000u;
    // Pixels 1 to 4 give a run of index 0, while pixels 0, 5, 10 and so on fall between 0xC0 and
    // 0xE7, where PCX needs a run prefix even for a lone value.
    for (uint32_t i = 0; i < 128; ++i)
        image.pixels.push_back(i % 5 == 0 ? uint8_t(0xC0 + random() % 40) : uint8_t(i / 6));
    return image;
}

// GoogleTest builds a new fixture for each test, so the two tests do not share a directory and
// file names may repeat between them.
class ImageOracles : public ::testing::Test {
protected:
    TempDir dir;
    // Single quotes keep the path one shell word even with blanks in it, provided the path itself
    // has no single quote.
    std::string at(const std::string& name) const { return "'" + (dir.path() / name).string() + "'"; }
};

TEST_F(ImageOracles, OtherReadersDecodeOurFilesAlike) {
    const Image image = sampleImage();
    dir.write("ours.bmp", compiler::encodeBmp(image));
    dir.write("ours.pcx", compiler::encodePcx(image));
    const std::string expected = rgbOf(image);
    struct Reader {
        const char* name;
        std::string command;
    };
    // The commands all write out.ppm, one after the other, and the ppm: prefix makes ImageMagick
    // choose the format whatever the file name says.
    for (const Reader& reader : std::vector<Reader>{
             {"ImageMagick BMP", "convert " + at("ours.bmp") + " ppm:" + at("out.ppm")},
             {"ImageMagick PCX", "convert " + at("ours.pcx") + " ppm:" + at("out.ppm")},
             {"netpbm BMP", "bmptopnm " + at("ours.bmp") + " > " + at("out.ppm") + " 2>/dev/null"},
             {"netpbm PCX", "pcxtoppm " + at("ours.pcx") + " > " + at("out.ppm") + " 2>/dev/null"},
         }) {
        SCOPED_TRACE(reader.name);
        // Stops the test on failure; going on could compare the output left by the reader before.
        ASSERT_EQ(shell(reader.command), 0);
        uint32_t width = 0, height = 0;
        const std::string rgb = ppmPixels(readAll(dir.path() / "out.ppm"), width, height);
        EXPECT_EQ(width, 16u);
        EXPECT_EQ(height, 8u);
        // Compared as hex, so a mismatch prints as readable text rather than raw bytes.
        EXPECT_EQ(hexOf(rgb), hexOf(expected));
    }

    // PIL keeps the indices and the palette.
    std::string indices(image.pixels.begin(), image.pixels.end());
    std::string palette;
    // Red, green, blue for each entry, the order in which getpalette() lists them.
    for (uint32_t colour : image.palette)
        palette += {char(colour & 0xFF), char(colour >> 8 & 0xFF), char(colour >> 16 & 0xFF)};
    for (const char* file : {"ours.bmp", "ours.pcx"}) {
        SCOPED_TRACE(file);
        // The assert inside the script turns an image that PIL did not open as a palette image
        // into a nonzero exit, which fails here. The script prints the indices, a blank and the
        // palette, with no line end.
        ASSERT_EQ(shell(pilPython + " -c \"import sys; from PIL import Image\n"
                        "im = Image.open(sys.argv[1]); assert im.mode == 'P'\n"
                        "sys.stdout.write(bytes(im.getdata()).hex() + ' ' + bytes(im.getpalette()[:768]).hex())\" " +
                        at(file) + " > " + at("pil.txt")),
                  0);
        // Stricter than the colour check above, which would pass if indices and palette were
        // reordered together.
        EXPECT_EQ(readAll(dir.path() / "pil.txt"), hexOf(indices) + " " + hexOf(palette));
    }
}

TEST_F(ImageOracles, WeReadTheirEightBitFiles) {
    // A PPM of 16 by 8 pixels over 24 colours, the source of every file below.
    std::mt19937 random(8);
    // 24 colours fit a palette of 256, so the conversion to 8 bits need not lose any and the
    // colours can be compared exactly.
    std::string colours;
    for (int j = 0; j < 24; ++j)
        for (int c = 0; c < 3; ++c)
            colours += char(random() & 0xFF);
    std::string rgb;
    // Pixel 20 takes colour 20 / 3 + 20 % 7 = 12; neighbours mostly differ, and the pattern shifts
    // from row to row.
    for (int i = 0; i < 128; ++i)
        rgb += colours.substr(size_t((i / 3 + i % 7) % 24) * 3, 3);
    dir.write("source.ppm", "P6\n16 8\n255\n" + rgb);
    // A 1 by 4 image: PIL pads its PCX lines to two bytes.
    dir.write("narrow.ppm", "P6\n1 4\n255\n" + rgb.substr(0, 12));

    // The command turns source into file, both named relative to the test's directory; source also
    // supplies the sides and colours expected.
    struct Writer {
        const char* name;
        std::string command;
        const char* file;
        const char* source;
    };
    // Ends in a blank so that the two quoted paths can be appended as the script's arguments.
    const std::string pil = pilPython + " -c \"import sys; from PIL import Image\n"
                            "Image.open(sys.argv[1]).convert('P', palette=Image.ADAPTIVE).save(sys.argv[2])\" ";
    for (const Writer& writer : std::vector<Writer>{
             {"ImageMagick BMP3", "convert " + at("source.ppm") + " -type Palette -compress None BMP3:" + at("im3.bmp"), "im3.bmp",
              "source.ppm"},
             {"ImageMagick BMP, 124-byte header", "convert " + at("source.ppm") + " -type Palette -compress None BMP:" + at("im.bmp"),
              "im.bmp", "source.ppm"},
             {"ImageMagick PCX", "convert " + at("source.ppm") + " -type Palette PCX:" + at("im.pcx"), "im.pcx",
              "source.ppm"},
             {"ppmtobmp", "ppmtobmp -bpp 8 " + at("source.ppm") + " > " + at("net.bmp") + " 2>/dev/null", "net.bmp",
              "source.ppm"},
             {"ppmtopcx", "ppmtopcx -8bit " + at("source.ppm") + " > " + at("net.pcx") + " 2>/dev/null", "net.pcx",
              "source.ppm"},
             {"PIL BMP", pil + at("source.ppm") + " " + at("pil.bmp"), "pil.bmp", "source.ppm"},
             {"PIL PCX of width 1", pil + at("narrow.ppm") + " " + at("pil.pcx"), "pil.pcx", "narrow.ppm"},
         }) {
        SCOPED_TRACE(writer.name);
        ASSERT_EQ(shell(writer.command), 0);
        Image image;
        ASSERT_EQ(compiler::decodeImage(readAll(dir.path() / writer.file), image), std::nullopt);
        uint32_t width = 0, height = 0;
        const std::string source = ppmPixels(readAll(dir.path() / writer.source), width, height);
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        // Each program may order its palette in its own way, so the colours are compared and not
        // the indices.
        EXPECT_EQ(hexOf(rgbOf(image)), hexOf(source));
    }

    // A compressed file from a real writer has to meet the same refusal as the hand-built header
    // with its compression field set.
    ASSERT_EQ(shell("convert " + at("source.ppm") + " -type Palette -compress RLE BMP3:" + at("rle.bmp")), 0);
    Image image;
    EXPECT_EQ(compiler::decodeImage(readAll(dir.path() / "rle.bmp"), image),
              "RLE compression of BMP images not supported");
}

} // namespace
} // namespace hv::test
