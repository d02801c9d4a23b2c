#pragma once

#include "world/load/MapUrl.h"

#include <string>
#include <utility>
#include <vector>

namespace hv {

class UClass;
class World;

// Puts in front of the URL's options, in the order given, "key=value" for each default player entry whose
// key no option of the URL names.
void addDefaultPlayerOptions(MapUrl& url, const std::vector<std::pair<std::string, std::string>>& entries);

// Takes the level's actor list as the world's: nulls dropped except at positions 0 and 1, the level's list
// and the collision hash brought in line. The world's level must be set.
void adoptLevelActors(World& world);

// Ties every actor to the world's level and LevelInfo; a level that has not begun play also forgets what
// its actors were touching. The LevelInfo must be set.
void attachActorsToLevel(World& world);

// Reorders the actor list for the tick: entries 0 and 1 in place, then the static actors, then the rest,
// each in list order with nulls dropped. firstTickedIndex points past the static ones.
void putActorsInTickOrder(World& world);

// The login of a map load: the GameInfo's Login gives the pawn ("login failed: %s\n" with its error text
// and false when none), the first login makes the viewport "Viewport0" with its console, the viewport takes
// the pawn from the one it had, and the pawn, the actors carried over and the GameInfo are told in turn.
// The world's GameInfo must be set.
bool logInPlayer(World& world, UClass* playerClass, const std::string& portal, const std::string& options);

} // namespace hv
