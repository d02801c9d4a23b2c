/*
 * Lists the map and texture package names found in a directory and decides whether a map option is
 * a file path or a name. Both lists share one helper and differ only in the extension test.
 */
#include "editor/program/StartupLists.h"

#include "core/AsciiCase.h"

#include <algorithm>

namespace hv::editor {

namespace {

template <typename Matches>
std::vector<std::string> listStems(const std::filesystem::path& dir, Matches matches) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::filesystem::path& path = entry.path();
        if (matches(path.extension().string()))
            names.push_back(path.stem().string());
    }
    // Directory iteration has no specified order, so the sort is what makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::vector<std::string> listMapNames(const std::filesystem::path& mapsDir) {
    return listStems(mapsDir, [](const std::string& ext) { return ext == ".hv"; });
}

std::vector<std::string> listTexturePackageNames(const std::filesystem::path& texturesDir) {
    return listStems(texturesDir, [](const std::string& ext) { return equalsIgnoreCase(ext, ".qtx"); });
}

bool mapOptionIsPath(const std::string& map) {
    std::filesystem::path path(map);
    std::error_code error;
    // A bare "Dock.hv" is a name even if such a file exists here. The error_code overload returns
    // false for an unreadable path instead of throwing.
    return path.has_parent_path() && std::filesystem::is_regular_file(path, error);
}

} // namespace hv::editor
