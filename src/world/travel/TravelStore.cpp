/*
 * Decides what becomes of the stored levels when a map is left. The world's URL and the
 * destination give the two map names, and the mission number found among the actors decides
 * whether the level left behind is stored. The destination's two-digit prefix then selects which
 * stored files may stay.
 */
#include "core/AsciiCase.h"
#include "core/Name.h"
#include "core/UObject.h"
#include "world/NamedProperty.h"
#include "world/World.h"
#include "world/actors/ActorState.h"
#include "world/saves/LevelSave.h"
#include "world/saves/SaveDirectories.h"
#include "world/saves/SavedLevels.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace hv::savegame {

namespace fs = std::filesystem;

namespace {

// Missions 98 and above are not kept between maps.
constexpr int32_t lastStoredMission = 97;

// The mission of the world's first HalvanLevelInfo (of any package); -1 without one.
int32_t missionNumber(const World& world) {
    const Name levelInfoClass("HalvanLevelInfo");
    // The first match ends the search: if its missionNumber cannot be read the result is -1, and
    // later actors are not tried.
    for (UObject* actor : world.actors)
        if (actor::live(actor) && actor->isA(levelInfoClass))
            return namedInt(actor, Name("missionNumber")).value_or(-1);
    return -1;
}

// "02" for 02_Harbor: two ASCII digits and an underscore opening a longer name.
std::optional<std::string> missionPrefix(const std::string& map) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (map.size() > 2 && digit(map[0]) && digit(map[1]) && map[2] == '_')
        return map.substr(0, 2);
    return std::nullopt;
}

void dropOtherMissions(const fs::path& current, const std::string& prefix) {
    std::error_code code;
    if (!fs::is_directory(current, code))
        return;
    // Collected first and removed afterwards, since it is unspecified whether a directory iterator
    // notices entries removed while it runs.
    std::vector<fs::path> dropped;
    for (const fs::directory_entry& entry : fs::directory_iterator(current)) {
        const fs::path& path = entry.path();
        // An empty optional never equals a string, so names without a prefix go too: for "02",
        // 03_Docks.hvs and Intro.hvs are dropped and 02_Harbor.hvs stays.
        if (path.extension() == ".hvs" && missionPrefix(path.stem().string()) != prefix)
            dropped.push_back(path);
    }
    for (const fs::path& path : dropped)
        fs::remove(path, code);
}

} // namespace

void storeLevelForTravel(World& world, const std::string& destinationUrl) {
    const std::string left = mapBaseName(world.url);
    const std::string destination = mapBaseName(destinationUrl);
    const int32_t mission = missionNumber(world);
    const fs::path current = currentSaveDirectory();
    if (!left.empty()) {
        const fs::path file = current / (left + ".hvs");
        // Tested before the mission number, so returning to the same map removes its file whatever
        // the mission.
        if (equalsIgnoreCase(destination, left)) {
            std::error_code ignored;
            fs::remove(file, ignored);
        } else if (mission >= 0 && mission <= lastStoredMission) {
            std::string error;
            if (!saveLevel(world, file, false, &error))
                std::fprintf(stderr, "cannot store %s: %s\n", left.c_str(), error.c_str());
        }
    }
    // Runs after the store, so the level just written is dropped as well when its prefix differs.
    // A destination without a prefix drops nothing.
    if (const std::optional<std::string> prefix = missionPrefix(destination))
        dropOtherMissions(current, *prefix);
}

} // namespace hv::savegame
