#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace hv::savegame {

// Builds a directory's new contents beside it in "<dir>.tmp" (made empty for `fill`), then swaps it in:
// the old directory goes to "<dir>.old", the new one takes its name, the old one is removed. Before that
// a stale "<dir>.tmp" left by an earlier run is removed, and a "<dir>.old" is moved back when the
// directory is missing (a run stopped between the two renames), else removed. False, with the reason in
// `error` when given, when `fill` fails or any step before the swap completes: the directory is then as
// it was. A "<dir>.old" that cannot be removed after the swap is left for the next replacement.
bool replaceDirectory(
    const std::filesystem::path& dir,
    const std::function<bool(const std::filesystem::path& staging, std::string* error)>& fill,
    std::string* error);

} // namespace hv::savegame
