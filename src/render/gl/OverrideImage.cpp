#include "render/gl/TextureOverrideIndex.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

namespace hv {

namespace {

// Images are decoded from one buffer whose length the decoder takes as an int.
constexpr uint64_t maxPngBytes = uint64_t{1} << 31;

// Whether the bytes are a PNG whose chunks (length, type, data, CRC) each fit in what is left of them.
// The decoder grows its buffer to a chunk's stated length before reading it, so a few hundred bytes
// claiming a chunk of gigabytes would take that much memory; other image kinds are not override PNGs.
bool chunksFit(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof signature ||
        !std::equal(signature, signature + sizeof signature, bytes.begin()))
        return false;
    size_t at = sizeof signature;
    // A chunk's length and type are read whenever eight bytes are left; its data and CRC must follow.
    while (bytes.size() - at >= 8) {
        const uint32_t length = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
                                uint32_t{bytes[at + 2]} << 8 | uint32_t{bytes[at + 3]};
        if (bytes.size() - at - 8 < size_t{4} + length)
            return false;
        const bool end = std::memcmp(&bytes[at + 4], "IEND", 4) == 0;
        at += size_t{12} + length;
        if (end)
            break;
    }
    return true;
}

} // namespace

bool decodePng(const std::vector<uint8_t>& bytes, OverrideImage& image, int32_t maxDimension) {
    if (bytes.size() >= maxPngBytes || !chunksFit(bytes))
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
