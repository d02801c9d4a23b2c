// Halvan.GameDirectory: the lists of maps and save slots the game's menus show.
#include "natives/NativesState.h"
#include "natives/game/GameNatives.h"
#include "natives/game/GameObjects.h"

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"
#include "world/saves/GameSave.h"
#include "world/saves/SaveDirectories.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace hv {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t saveSlotListing = 1;

// A directory object's record, made on first use.
GameDirectoryState& stateOf(const UObject* directory) {
    return nativesState().gameDirectories[directory];
}

std::vector<std::string> saveSlotEntries() {
    std::vector<std::string> entries;
    for (const int32_t number : savegame::listSaveSlots())
        entries.push_back(savegame::saveSlotDirectory(number).filename().string());
    return entries;
}

// The Maps folder's entries of every kind whose names hold the filter (its '*'s dropped), sorted by bytes.
std::vector<std::string> mapEntries(std::string filter) {
    std::vector<std::string> entries;
    const fs::path maps = gameDirectory() / "Maps";
    if (!fs::is_directory(maps))
        return entries;
    std::erase(filter, '*');
    for (const fs::directory_entry& entry : fs::directory_iterator(maps)) {
        std::string name = entry.path().filename().string();
        if (filter.empty() || name.find(filter) != std::string::npos)
            entries.push_back(std::move(name));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The slot an entry such as Save0012 stands for: the number after its first four characters, read as
// strtol reads it (no digits give 0); none when the entry is too short or the number is past the int range.
bool entrySlot(const std::string& entry, int32_t& out) {
    if (entry.size() < 5)
        return false;
    errno = 0;
    const long number = std::strtol(entry.c_str() + 4, nullptr, 10);
    if (errno == ERANGE || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(number);
    return true;
}

} // namespace

namespace natives {

void nativeRefreshDirectory(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    GameDirectoryState& state = stateOf(self);
    // Emptied first: a listing that throws leaves no stale entries behind.
    state.entries.clear();
    state.entries = state.type == saveSlotListing ? saveSlotEntries() : mapEntries(state.filter);
}

void nativeDirectoryCount(UObject* self, Frame& frame, void* result) {
    frame.endParameters();
    vm::storeResult(result, static_cast<int32_t>(std::min<size_t>(stateOf(self).entries.size(),
                                                                  std::numeric_limits<int32_t>::max())));
}

void nativeDirectoryEntry(UObject* self, Frame& frame, void* result) {
    const int32_t index = vm::readParameter<int32_t>(frame);
    frame.endParameters();
    const std::vector<std::string>& entries = stateOf(self).entries;
    const bool inside = index >= 0 && static_cast<size_t>(index) < entries.size();
    vm::storeResult(result, inside ? entries[static_cast<size_t>(index)] : std::string());
}

void nativeSetDirectoryType(UObject* self, Frame& frame, void*) {
    const uint8_t type = vm::readParameter<uint8_t>(frame);
    frame.endParameters();
    stateOf(self).type = type;
    setScriptValueAt(*self, offsets::GameDirectory::gameDirectoryType, type);
}

void nativeSetDirectoryFilter(UObject* self, Frame& frame, void*) {
    const std::string filter = vm::readParameter<std::string>(frame);
    frame.endParameters();
    stateOf(self).filter = filter;
    if (blockHolds<std::string>(*self, offsets::GameDirectory::currentFilter))
        *reinterpret_cast<std::string*>(self->propertyBlock + offsets::GameDirectory::currentFilter) = filter;
}

void nativeDirectorySaveInfo(UObject* self, Frame& frame, void* result) {
    const int32_t index = vm::readParameter<int32_t>(frame);
    frame.endParameters();
    const std::vector<std::string>& entries = stateOf(self).entries;
    int32_t number = 0;
    UObject* info = nullptr;
    if (index >= 0 && static_cast<size_t>(index) < entries.size() &&
        entrySlot(entries[static_cast<size_t>(index)], number))
        info = savegame::readSaveInfo(number);
    vm::storeResult(result, info);
}

void nativeTempSaveInfo(UObject* self, Frame& frame, void* result) {
    frame.endParameters();
    const uint64_t at = offsets::GameDirectory::tempSaveInfo;
    UObject* info = scriptValueAt<UObject*>(*self, at);
    if (info == nullptr) {
        info = newGameObject("Halvan.HalvanSaveInfo", nullptr);
        setScriptValueAt(*self, at, info);
    }
    vm::storeResult(result, info);
}

} // namespace natives

} // namespace hv
