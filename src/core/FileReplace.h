#pragma once

#include <filesystem>
#include <string_view>

namespace hv {

// Writes the bytes to a new file beside the target, flushes it to disk and
// renames it over the target, so that the target ends up either whole and new
// or exactly as it was. A symbolic link is followed and the file it names is
// replaced; an existing file keeps its permission bits. Returns false when any
// step fails (missing directory, no permission, write error), leaving no
// temporary behind.
[[nodiscard]] bool replaceFile(const std::filesystem::path& target, std::string_view bytes);

// Writes all the bytes to the open descriptor, going on after short writes and interruptions; false on
// the first error (errno tells which).
[[nodiscard]] bool writeAllBytes(int fd, std::string_view bytes);

} // namespace hv
