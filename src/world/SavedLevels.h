#pragma once

#include <string>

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

} // namespace hv::savegame
