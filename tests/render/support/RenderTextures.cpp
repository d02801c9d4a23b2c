/*
 * Builds script textures and their palette in memory for render tests, and runs external programs
 * to write and decode image files. A paletted texture is first made as an ordinary one and then
 * given its palette; decoding has the converter leave raw pixels in a temporary file and reads
 * them back. A class that is not a texture throws, while a failed command shows only in the return
 * value.
 */
#include "RenderTextures.h"

#include "package/resources/ResourceFactories.h"
#include "package/resources/UPalette.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/TempDir.h"
#include "support/TestReset.h"

#include <cstdlib>

namespace hv::test {

UTexture* makeTexture(std::string_view className, std::string_view name, uint8_t format, uint32_t width,
                      uint32_t height, std::vector<uint8_t> data, UObject* outer) {
    prepareEngineAndFireClasses();
    auto* texture = dynamic_cast<UTexture*>(makeScriptObject(className, name));
    if (!texture)
        throw std::logic_error("not a texture class");
    if (outer)
        texture->outer = outer;
    setProperty(texture, offsets::Bitmap::Format, format);
    MipMap level;
    level.uSize = width;
    level.vSize = height;
    // The size is not compared with width times height here, so the caller passes as many bytes as
    // the format needs.
    level.data = std::move(data);
    texture->mips.push_back(std::move(level));
    return texture;
}

UTexture* makePalettedTexture(std::string_view name, uint32_t width, uint32_t height,
                              std::vector<uint8_t> indices, UObject* outer) {
    UTexture* texture =
        makeTexture("Engine.Texture", name, TextureFormat::P8, width, height, std::move(indices), outer);
    static UntilReset<UPalette*> colours;
    UPalette* palette = colours.get([] {
        auto* made = makeObject<UPalette>("Colours", package("Test"));
        // Red sits in the lowest byte, then green, then blue, and the top byte stays 0: colour 10
        // is 10 | 245 << 8 | 5 << 16, or 0x05F50A.
        for (uint32_t i = 0; i < 256; ++i)
            made->colors.push_back(i | (255 - i) << 8 | (i / 2) << 16);
        return made;
    });
    setProperty<UObject*>(texture, offsets::Bitmap::Palette, palette);
    return texture;
}

UObject* makeGroup(std::string_view name, UObject* outer) {
    return makeObject(name, outer);
}

bool convert(const std::string& arguments) {
    // The text reaches the shell as it stands, so callers quote their own paths, as convertToRgba
    // does.
    return std::system(("convert " + arguments + " 2>/dev/null").c_str()) == 0;
}

bool writeRedPng(const std::filesystem::path& file, int width, int height) {
    // Each row starts with a zero filter byte before its four-byte pixels, so a row 2 wide takes 9
    // bytes before compression. The doubled backslashes leave the escapes for Python to read.
    const std::string script =
        "import struct, sys, zlib\n"
        "w, h = int(sys.argv[2]), int(sys.argv[3])\n"
        "def chunk(kind, data):\n"
        "    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))\n"
        "rows = b''.join(b'\\x00' + b'\\xff\\x00\\x00\\xff' * w for _ in range(h))\n"
        "png = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))\n"
        "png += chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')\n"
        "open(sys.argv[1], 'wb').write(png)\n";
    TempDir dir;
    const std::filesystem::path writer = dir.write("write_png.py", script);
    const std::string command = "python3 '" + writer.string() + "' '" + file.string() + "' " +
                                std::to_string(width) + " " + std::to_string(height);
    return std::system(command.c_str()) == 0;
}

std::vector<uint8_t> convertToRgba(const std::filesystem::path& image) {
    TempDir dir;
    const std::filesystem::path raw = dir.path() / "pixels.rgba";
    // The rgba: prefix gives pixels without a header, and the depth makes each channel one byte: a
    // 2 by 1 image yields 8 bytes. A failed conversion returns an empty vector.
    if (!convert("'" + image.string() + "' -depth 8 'rgba:" + raw.string() + "'"))
        return {};
    const std::string bytes = readFile(raw);
    return {bytes.begin(), bytes.end()};
}

} // namespace hv::test
