#pragma once

#include <filesystem>
#include <vector>

namespace hv {

// The places under $HOME where a Steam client may keep its files, in search
// order, whether they exist or not; empty when HOME is unset.
std::vector<std::filesystem::path> steamRoots();

// The root itself, then every library named by a "path" line of the root's
// steamapps/libraryfolders.vdf, in file order (duplicates kept).
std::vector<std::filesystem::path> steamLibraryFolders(const std::filesystem::path& root);

} // namespace hv
