// Feeds arbitrary bytes to the BMP and PCX reader. An image it accepts has power-of-two sides within the
// limit and one byte per pixel; written as BMP and as PCX it reads back the same, colours made opaque.
#include "assets/images/ImageFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void expectSame(const hv::compiler::Image& written, const std::string& file) {
    hv::compiler::Image read;
    if (hv::compiler::decodeImage(file, read) || read.width != written.width || read.height != written.height ||
        read.pixels != written.pixels)
        std::abort();
    for (size_t j = 0; j < 256; ++j)
        if (read.palette[j] != (written.palette[j] | 0xFF000000u))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::compiler::Image image;
    if (hv::compiler::decodeImage(std::string_view(reinterpret_cast<const char*>(data), size), image))
        return 0;
    const auto isSide = [](uint32_t side) {
        return side >= 1 && side <= hv::compiler::largestImageSide && (side & (side - 1)) == 0;
    };
    if (!isSide(image.width) || !isSide(image.height) || image.pixels.size() != size_t(image.width) * image.height)
        std::abort();
    expectSame(image, hv::compiler::encodeBmp(image));
    expectSame(image, hv::compiler::encodePcx(image));
    return 0;
}
