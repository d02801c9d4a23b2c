// Reads arbitrary bytes as a BMP or PCX height map. A read that succeeds must give a picture of the size
// it declares, no side above the PCX bound for a PCX file, and a lofter made from it must match its size.
#include "brush/FloorLofter.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::HeightImage image;
    if (!hv::readHeightMap(std::span<const uint8_t>(data, size), image))
        return 0;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        std::abort();
    if (data[0] == 0x0A && (image.width > hv::maxHeightMapSide || image.height > hv::maxHeightMapSide))
        std::abort();
    const hv::FloorLofter lofter(image, 16, 2, 64);
    const bool sized = lofter.cellsX >= 1 && lofter.cellsY >= 1;
    if (sized != !lofter.heights.empty() || (sized && lofter.heights.size() != image.pixels.size()))
        std::abort();
    return 0;
}
