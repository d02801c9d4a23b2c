#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hv::editor {

// The ".hv" files of a directory in the order the listing yields them; empty when it is missing or
// cannot be listed.
std::vector<std::filesystem::path> listMapFiles(const std::filesystem::path& directory);

// The status line: status, three spaces, map name, two spaces, the actor count and " actors".
std::string statusLine(const std::string& status, const std::string& mapName, size_t actorCount);
// Where the status line starts: its right end 16 px inside the bar, but never nearer than 16 px to the
// end of the last menu.
float statusLineX(float lastMenuEnd, float barWidth, float textWidth);

} // namespace hv::editor
