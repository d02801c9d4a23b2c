#pragma once

#include <filesystem>
#include <vector>

namespace hv {

// The places where the game data may be installed, in search order:
// $HALVAN_GAME_DATA, game-data beside the AppImage, game-data in the
// program's own directory, then steamapps/common/Halvane in every Steam
// library. The program's directory comes from the program's start-up; an
// empty one (not known) is not searched.
std::vector<std::filesystem::path> gameDataCandidates(const std::filesystem::path& programDir);

// True when the directory holds System/Halvan.q as a regular file (links
// followed); any error while looking counts as no.
bool holdsGameData(const std::filesystem::path& dir);

// The first candidate that holds the game data, else the fallback unchanged.
std::filesystem::path findGameData(const std::filesystem::path& programDir,
                                   const std::filesystem::path& fallback);

} // namespace hv
