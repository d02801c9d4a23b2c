#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Reading and writing the files of asset commands, shared by every handler.
namespace hv::compiler {

// The bytes of a regular file (links followed) of at most maxSize bytes, read whole. Nothing for a path
// that is missing or no regular file (a folder, a FIFO or device is never opened), a larger file, or a
// read error.
std::optional<std::string> readAssetFile(const std::filesystem::path& path, uint64_t maxSize);

// The last component of a '/'-separated path without its extension: cut at its last '.', taken whole
// without one, empty when its only '.' comes first (".x").
std::string_view fileStem(std::string_view path);
// What the last component holds after its last '.', empty when it has none.
std::string_view fileExtension(std::string_view path);

// Makes the folders above the file; failures throw std::filesystem::filesystem_error.
void makeParentFolders(const std::filesystem::path& file);

// Replaces the file with the bytes as a whole: a write that fails leaves the old file as it was. The
// folders above it must exist.
[[nodiscard]] bool writeAssetFile(const std::filesystem::path& file, std::string_view bytes);

} // namespace hv::compiler
