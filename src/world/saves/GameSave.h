#pragma once

#include <cstdint>
#include <string>

namespace hv {
class UObject;
class World;
} // namespace hv

namespace hv::savegame {

// Saves the game in progress into a slot (0: the next free number; -1: the quick save): the current
// level into "Current" with the player, then the slot replaced whole by a copy of "Current"'s level files
// and "SaveInfo.hvs", a Halvan.HalvanSaveInfo describing the save. A HalvanPlayer's saveCount goes up by
// one first and stays up. False, with the slot as it was, when there is no level or map name, the level
// or save info cannot be written ("save failed: %s" or "save info failed: %s" on standard error), the
// class is missing, or the slot cannot be replaced. Throws the file-system error of a listing.
bool saveGame(World& world, int32_t slot, const std::string& description);

// The save info of a slot, opened anew as the package "SaveInfo_<slot directory>" with the savegame flag:
// its first HalvanSaveInfo export, loaded, with DirectoryIndex set to `slot`. Null when the slot has no
// "SaveInfo.hvs" or it holds no such export; null with "cannot read save info %s: %s" on standard error
// when the file cannot be read.
UObject* readSaveInfo(int32_t slot);

} // namespace hv::savegame
