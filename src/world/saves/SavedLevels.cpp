/*
 * Takes a stored level on its way into the running world. setPendingSavedLevel notes the file for
 * a URL's map and loadSavedLevel uses that note up and opens the file as a package; the pending
 * file is the only state the two share. parseLoadGameOption reads a slot request from a URL, and
 * sendConBindEvents takes over the level's clock and calls ConBindEvents on the live actors that
 * have it.
 */
#include "world/saves/SavedLevels.h"

#include "core/AsciiCase.h"
#include "core/Name.h"
#include "core/UObject.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "vm/calls/ScriptCall.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"
#include "world/saves/SaveDirectories.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace hv::savegame {

bool parseLoadGameOption(const std::string& url, int& slot) {
    const size_t question = url.find('?');
    if (question == std::string::npos)
        return false;
    std::string options = url.substr(question);
    for (char& c : options)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    static constexpr std::string_view key = "?loadgame=";
    const size_t at = options.find(key);
    if (at == std::string::npos)
        return false;
    // For "02_Harbor?LoadGame=7" the lowered options are "?loadgame=7", and reading starts just
    // behind the '='.
    const long number = std::strtol(options.c_str() + at + key.size(), nullptr, 10);
    // Where long is wider than int, 3000000000 becomes INT_MAX here instead of wrapping in the
    // cast.
    slot = static_cast<int>(number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : number);
    return true;
}

bool setPendingSavedLevel(const std::string& url) {
    const std::filesystem::path file = currentSaveDirectory() / (mapBaseName(url) + ".hvs");
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
        setPendingLevelFile(file);
        return true;
    }
    setPendingLevelFile({});
    return false;
}

Linker* loadSavedLevel(const std::string& url) {
    const std::filesystem::path file = pendingLevelFile();
    if (file.empty())
        return nullptr;
    // Cleared before the name is compared, so a file meant for another map cannot be taken by a
    // later load.
    setPendingLevelFile({});
    const std::string map = mapBaseName(url);
    if (!equalsIgnoreCase(file.stem().string(), map))
        return nullptr;
    try {
        return loadPackageFile(Name("SaveGame_" + map), file, true);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot open saved level %s: %s\n", file.string().c_str(), error.what());
        return nullptr;
    }
}

} // namespace hv::savegame

namespace hv {

void World::sendConBindEvents() {
    const WorldRunScope run(*this);
    // Set before the events, so that their scripts run with the level's clock.
    if (level != nullptr)
        timeSeconds = level->timeSeconds;
    const Name conBindEvents("ConBindEvents");
    // A copy is walked because a called script may change the actor list, which could invalidate
    // the iteration. Each actor's liveness is tested at its turn, after the earlier calls have
    // run.
    const std::vector<UObject*> listed = actors;
    for (UObject* actor : listed) {
        if (!actor::live(actor))
            continue;
        if (UFunction* function = vm::findFunction(actor, conBindEvents, false)) {
            vm::ScriptCall call;
            call.prepareFunction(actor, function);
            call.invoke();
        }
    }
}

} // namespace hv
