/*
 * Lists the directories that may hold the game data and picks the first that contains the expected
 * file. Candidates are plain paths until holdsGameData looks at the disk, so the order in which
 * they are added decides which of several installations wins.
 */
#include "core/GameData.h"

#include "core/Steam.h"

#include <cstdlib>

namespace hv {

std::vector<std::filesystem::path> gameDataCandidates(const std::filesystem::path& programDir) {
    std::vector<std::filesystem::path> candidates;
    if (const char* explicitRoot = std::getenv("HALVAN_GAME_DATA"))
        candidates.emplace_back(explicitRoot);
    // APPIMAGE holds the path of the image file itself, so its parent is the directory to search
    // beside.
    if (const char* appImage = std::getenv("APPIMAGE"))
        candidates.push_back(std::filesystem::path(appImage).parent_path() / "game-data");
    if (!programDir.empty())
        candidates.push_back(programDir / "game-data");
    for (const std::filesystem::path& root : steamRoots()) {
        for (const std::filesystem::path& library : steamLibraryFolders(root))
            candidates.push_back(library / "steamapps" / "common" / "Halvane");
    }
    return candidates;
}

bool holdsGameData(const std::filesystem::path& dir) {
    std::error_code ec;
    // The error_code form returns false where the other would throw, so an unreadable candidate
    // does not end the search.
    return std::filesystem::is_regular_file(dir / "System" / "Halvan.q", ec);
}

std::filesystem::path findGameData(const std::filesystem::path& programDir,
                                   const std::filesystem::path& fallback) {
    for (const std::filesystem::path& candidate : gameDataCandidates(programDir)) {
        if (holdsGameData(candidate))
            return candidate;
    }
    return fallback;
}

} // namespace hv
