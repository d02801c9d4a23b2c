#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace hv {
class ULevel;
}

namespace hv::editor {

// Writes a level as a map package: success, else false with the error text filled.
using MapWriter = std::function<bool(ULevel* level, const std::filesystem::path& path, std::string& error)>;

// Stands in for the map writer until it exists: "no level" for a null level, as the writer answers it;
// any other level is refused with "no map writer", and nothing is written.
bool mapWriterSeam(ULevel* level, const std::filesystem::path& path, std::string& error);

} // namespace hv::editor
