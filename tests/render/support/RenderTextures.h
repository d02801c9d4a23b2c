#pragma once

#include "core/UObject.h"
#include "package/resources/UTexture.h"
#include "support/PropertyWrites.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hv::test {

// A texture of a script class ("Engine.Texture", "Fire.FireTexture", ...) named `name` inside `outer`
// (the package "Test" when null), of the format, with one mip of the given size and data.
UTexture* makeTexture(std::string_view className, std::string_view name, uint8_t format, uint32_t width,
                      uint32_t height, std::vector<uint8_t> data, UObject* outer = nullptr);
// A P8 texture with a 256-colour palette: colour i is (i, 255 - i, i / 2).
UTexture* makePalettedTexture(std::string_view name, uint32_t width, uint32_t height,
                              std::vector<uint8_t> indices, UObject* outer = nullptr);
// A plain object (a package or group) of that name inside `outer`.
UObject* makeGroup(std::string_view name, UObject* outer);

// Runs ImageMagick's convert with the arguments (a shell command line); true on success.
bool convert(const std::string& arguments);
// Writes an opaque red RGBA PNG of that size with a stdlib-only Python writer (ImageMagick refuses images
// beyond its policy's width); true on success.
bool writeRedPng(const std::filesystem::path& file, int width, int height);
// The pixels of an image file as ImageMagick decodes them: RGBA8, top row first.
std::vector<uint8_t> convertToRgba(const std::filesystem::path& image);

} // namespace hv::test
