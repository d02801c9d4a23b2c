#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// BMP and PCX files: the 8-bit palettised images that textures and fonts are imported from and exported
// to.
namespace hv::compiler {

struct AssetCommandContext;

// One byte per pixel indexing 256 colours (red in the lowest byte, then green, blue, alpha).
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // width × height, top row first
    std::array<uint32_t, 256> palette{};
};

// The longest side an imported image may have; larger headers are refused before anything is allocated.
inline constexpr uint32_t largestImageSide = 8192;

// Reads the named file (joined to the context's base directory, components matched ignoring case) into
// the image. On failure sends one warning and returns false; the image may then hold the header's sides.
[[nodiscard]] bool readImageFile(const AssetCommandContext& context, const std::string& file, Image& image);
// The bytes of a BMP or PCX file into the image; the error text on failure, nothing on success.
std::optional<std::string> decodeImage(std::string_view bytes, Image& image);

// A BMP file of the image: 40-byte header, 256 colours, bottom row first. Reads width × height pixels.
std::string encodeBmp(const Image& image);
// A PCX file of the image: run-length rows top first, then 0x0C and 256 RGB colours.
std::string encodePcx(const Image& image);

} // namespace hv::compiler
