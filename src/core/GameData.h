#pragma once

#include <filesystem>
#include <vector>

namespace hv {

// The places where the game data may be installed, in search order:
// $HALVAN_GAME_DATA, game-data beside the AppImage, game-data beside the
// executable, then steamapps/common/Halvane in every Steam library.
std::vector<std::filesystem::path> gameDataCandidates();

// True when the directory holds System/Halvan.q as a regular file (links
// followed); any error while looking counts as no.
bool holdsGameData(const std::filesystem::path& dir);

// The first candidate that holds the game data, else the fallback unchanged.
std::filesystem::path findGameData(const std::filesystem::path& fallback);

} // namespace hv
