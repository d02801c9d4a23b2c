/*
 * Refuses each save, with an error text that depends on the level.
 */
#include "editor/level/MapWriterSeam.h"

namespace hv::editor {

bool mapWriterSeam(ULevel* level, const std::filesystem::path&, std::string& error) {
    error = level == nullptr ? "no level" : "no map writer";
    return false;
}

} // namespace hv::editor
