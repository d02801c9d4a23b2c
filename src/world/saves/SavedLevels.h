#pragma once

#include <string>

namespace hv {
class Linker;
class World;
} // namespace hv

// Moving stored levels between "Current" and the running world: the load-game request of a map URL and
// the stored level a map load takes in place of the map's own.
namespace hv::savegame {

// Whether the URL's options (from its first '?', in any case) ask for "?loadgame=" a slot; `slot` gets the
// number after it read as strtol reads (blanks and a sign first, no digits: 0), held to the int range.
// Without the option `slot` is left as it is.
bool parseLoadGameOption(const std::string& url, int& slot);

// Makes the level stored in "Current" for the URL's map the one the next map load takes; true when it is
// a regular file (through a link). Otherwise no level waits any more.
bool setPendingSavedLevel(const std::string& url);

// The stored level waiting for this URL's map, opened as the package "SaveGame_<map as the URL spells it>"
// with the savegame flag; null when none waits or the waiting one is another map's (it is forgotten either
// way), or, with "cannot open saved level %s: %s\n", when it cannot be opened.
Linker* loadSavedLevel(const std::string& url);

// Puts a save slot's levels back into "Current" for its map, named into `mapName`: false, "Current" as it
// was, when the slot has no save info, no map name, a map name that is no plain file name, no level file
// for the map, or the copy fails. "Current" is replaced whole, never left half copied.
bool restoreSaveSlot(int slot, std::string& mapName);

// Before the world's map is left for `destinationUrl`: returning to the same map forgets its stored level;
// leaving a mission map (mission 0 to 97) stores it into "Current" without the player ("cannot store %s:
// %s\n" when that fails). Entering a map of a mission then drops the stored levels of other missions.
void storeLevelForTravel(World& world, const std::string& destinationUrl);

} // namespace hv::savegame
