#include "render/gl/TextureOverrideIndex.h"

#include <stb_image.h>

#include <fstream>
#include <system_error>

namespace hv {

namespace {

// Images are decoded from one buffer whose length the decoder takes as an int.
constexpr uint64_t maxPngBytes = uint64_t{1} << 31;

} // namespace

bool decodePng(const std::vector<uint8_t>& bytes, OverrideImage& image, int32_t maxDimension) {
    if (bytes.empty() || bytes.size() >= maxPngBytes)
        return false;
    const auto length = static_cast<int>(bytes.size());
    // The header first: an image the GL cannot hold would upload as nothing and sample black.
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) || width > maxDimension ||
        height > maxDimension)
        return false;
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!decoded)
        return false;
    // The decoder hands back a buffer for some headers that promise no pixels at all.
    if (width < 1 || height < 1) {
        stbi_image_free(decoded);
        return false;
    }
    image.width = width;
    image.height = height;
    const size_t size = size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(height);
    image.pixels.assign(decoded, decoded + size);
    stbi_image_free(decoded);
    return true;
}

bool TextureOverrideIndex::loadOverrideImage(const UObject* texture, OverrideImage& image,
                                             int32_t maxDimension) {
    std::filesystem::path path = findOverride(texture);
    if (path.empty())
        return false;
    // The size is checked before anything is read: a huge file is never loaded whole.
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size >= maxPngBytes)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return false;
    return decodePng(bytes, image, maxDimension);
}

} // namespace hv
