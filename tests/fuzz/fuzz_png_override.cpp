// Decodes arbitrary bytes as a replacement PNG image, as the texture cache does, with a size limit in the
// range of a GL context's largest texture. Failing is an accepted answer; a crash, hang, leak, over-read
// or an image that breaks its own size is a fault.
#include "NothingKept.h"

#include "render/gl/TextureOverrideIndex.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::fuzz::NothingKept kept;
    hv::OverrideImage image;
    if (hv::decodePng(std::vector<uint8_t>(data, data + size), image, 1024)) {
        if (image.width < 1 || image.height < 1 || image.width > 1024 || image.height > 1024 ||
            image.pixels.size() !=
                size_t{4} * static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
            std::abort();
    }
    return 0;
}
