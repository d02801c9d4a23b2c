#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hv::editor {

// The map names of a Maps directory: files whose extension is ".hv" exactly (case matters), without
// it, in byte order. Throws std::filesystem::filesystem_error when the directory cannot be listed.
std::vector<std::string> listMapNames(const std::filesystem::path& mapsDir);

// The texture package names of a Textures directory: extension ".qtx" in any case, in byte order.
// Throws like listMapNames.
std::vector<std::string> listTexturePackageNames(const std::filesystem::path& texturesDir);

// True when the map option is opened as a file: it has a directory part and names an existing regular
// file. Otherwise it is a map name.
bool mapOptionIsPath(const std::string& map);

} // namespace hv::editor
