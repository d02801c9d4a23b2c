/*
 * Copies a save slot's level files back into "Current". The map name from the slot's save info is
 * checked first, then that the slot holds a level file for it, and only then does replaceDirectory
 * touch "Current".
 */
#include "core/Name.h"
#include "core/UObject.h"
#include "world/NamedProperty.h"
#include "world/saves/GameSave.h"
#include "world/saves/SaveDirectories.h"
#include "world/saves/SavedLevels.h"
#include "world/saves/SlotReplacement.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace hv::savegame {

namespace fs = std::filesystem;

namespace {

// The map name comes from the save info file: it must name a file of the slot itself.
bool isPlainFileName(const std::string& name) {
    // A NUL is refused because system path calls stop at it and would reach another file than the
    // one named.
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos && name != "." &&
           name != "..";
}

} // namespace

bool restoreSaveSlot(int slot, std::string& mapName) {
    UObject* info = readSaveInfo(slot);
    if (info == nullptr)
        return false;
    // Assigned before the checks, so after a false return it may be empty or hold the rejected
    // name.
    mapName = namedString(info, Name("MapName")).value_or("");
    if (mapName.empty() || !isPlainFileName(mapName))
        return false;
    const fs::path slotDirectory = saveSlotDirectory(slot);
    std::error_code code;
    if (!fs::is_regular_file(slotDirectory / (mapName + ".hvs"), code))
        return false;
    const auto fill = [&slotDirectory](const fs::path& staging, std::string* error) {
        return copyLevelFilesChecked(slotDirectory, staging, error);
    };
    return replaceDirectory(currentSaveDirectory(), fill, nullptr);
}

} // namespace hv::savegame
