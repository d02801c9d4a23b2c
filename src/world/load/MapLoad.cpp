// World::loadMap: a map URL to a world ready for its first tick. The steps run in a fixed order; the list
// steps live in MapLoadSteps.cpp and the login in MapLogin.cpp.
#include "core/AsciiCase.h"
#include "core/ConfigStore.h"
#include "core/IniFile.h"
#include "core/Name.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "vm/calls/ScriptCall.h"
#include "world/ScriptStrings.h"
#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"
#include "world/actors/BeginPlay.h"
#include "world/load/MapLoadSteps.h"
#include "world/load/MapUrl.h"
#include "world/saves/SavedLevels.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace hv {

namespace {

constexpr const char* fallbackGameClass = "Halvan.HalvanGameInfo";
constexpr const char* fallbackPlayerClass = "Halvan.RKHollisMale";
constexpr const char* networkVersion = "1100";
constexpr size_t maxComputerName = 255;

// Gives the host name with ASCII a to z raised to capitals and cut to maxComputerName characters,
// so "node-7b" becomes "NODE-7B". It is empty when gethostname fails.
std::string computerName() {
    // The buffer is zeroed and gethostname is given one byte less than its size, so the text ends
    // in a zero even when a long name is cut off.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    std::string text(name);
    if (text.size() > maxComputerName)
        text.resize(maxComputerName);
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The map's level: the stored one waiting for this map, else the map package's. Null after the message.
ULevel* openLevel(const std::string& urlText, const std::string& map, bool& fromSave) {
    // The stored level is looked up by the whole URL text, while the package below is loaded by
    // the bare map name.
    Linker* linker = savegame::loadSavedLevel(urlText);
    fromSave = linker != nullptr;
    try {
        if (linker == nullptr)
            linker = loadPackage(Name(map));
        if (linker == nullptr) {
            std::fprintf(stderr, "map not found: %s\n", map.c_str());
            return nullptr;
        }
        // An index of zero or less counts as not found, and objectAt is then not called.
        const int32_t index = linker->findExport(Name("MyLevel"), Name("Level"), "*");
        // A script class named Level does not make a level.
        auto* level = index > 0 ? dynamic_cast<ULevel*>(linker->objectAt(index)) : nullptr;
        if (level == nullptr) {
            std::fprintf(stderr, "no level in %s\n", map.c_str());
            return nullptr;
        }
        // Preloading and flushing stay inside the try block, so an exception thrown while the
        // level's objects load also ends in the message and a null level.
        preloadObject(level);
        flushLoadQueue();
        return level;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot open map %s: %s\n", map.c_str(), error.what());
        return nullptr;
    }
}

// Leaves the object alone when scriptStringAt finds no string at the offset.
void setString(UObject& object, uint64_t offset, const std::string& value) {
    if (ScriptString* at = scriptStringAt(object, offset))
        *at = value;
}

void setUpLevelInfo(UObject& info) {
    setString(info, offsets::LevelInfo::ComputerName, computerName());
    setString(info, offsets::LevelInfo::EngineVersion, networkVersion);
    setString(info, offsets::LevelInfo::MinNetVersion, networkVersion);
    actor::setFlag(info, offsets::LevelInfo::bHighDetailMode, true);
}

// Null both when the setting is missing and when findClass gives none, so callers can go on to
// their next source in either case.
UClass* configuredClass(const IniFile& ini, const char* section, const char* key) {
    const std::optional<std::string> name = ini.get(section, key);
    return name ? findClass(*name) : nullptr;
}

UClass* urlClass(const MapUrl& url, const char* key) {
    const std::string name = findUrlOption(url.options, key);
    return name.empty() ? nullptr : findClass(name);
}

// Tries four sources in turn: the URL's Game option, the LevelInfo's DefaultGameType, the system
// settings, then the fallback. A source that names a class which is not found counts as silent:
// with "?Game=Nope.Nope" the level's own game type is used. The result is null if even the
// fallback is not found.
UClass* gameClass(const MapUrl& url, UObject& info) {
    if (UClass* cls = urlClass(url, "Game"))
        return cls;
    if (auto* cls = dynamic_cast<UClass*>(actor::ref(info, offsets::LevelInfo::DefaultGameType)))
        return cls;
    if (UClass* cls = configuredClass(ConfigStore::systemIni(), "Engine.Engine", "DefaultGame"))
        return cls;
    return findClass(fallbackGameClass);
}

// Has the same fall-through as gameClass. loadMap merges the DefaultPlayer entries into the URL's
// options beforehand, so a Class entry from there already meets the first test, and one written in
// the URL wins over it.
UClass* playerClass(const MapUrl& url) {
    if (UClass* cls = urlClass(url, "Class"))
        return cls;
    if (UClass* cls = configuredClass(ConfigStore::userIni(), "DefaultPlayer", "Class"))
        return cls;
    return findClass(fallbackPlayerClass);
}

void spawnGameInfo(World& world, const MapUrl& url) {
    UObject& info = *world.levelInfo;
    // A level that already holds a Game keeps it; spawning again would leave two.
    if (actor::ref(info, offsets::LevelInfo::Game) == nullptr) {
        UClass* cls = gameClass(url, info);
        // Loads queued by the class lookup are finished before an actor of that class is spawned.
        flushLoadQueue();
        UObject* game = world.spawnActor(cls, nullptr, Name(), Vector{}, Rotator{}, nullptr, true, nullptr);
        setScriptValueAt<UObject*>(info, offsets::LevelInfo::Game, game);
    }
    // Read back from the LevelInfo, so the world and the level name the same GameInfo whether it
    // was spawned just now or came with the level. It is null if the spawn gave none.
    world.gameInfo = actor::ref(info, offsets::LevelInfo::Game);
}

// Runs once in a level's life, as loadMap tests bBegunPlay first. bStartup is true just while
// InitGame and the placed actors' start run, and InitGame comes first so that the game is set up
// before the actors begin play.
void beginPlay(World& world, const std::string& options) {
    UObject& info = *world.levelInfo;
    actor::setFlag(info, offsets::LevelInfo::bBegunPlay, true);
    actor::setFlag(info, offsets::LevelInfo::bStartup, true);
    if (world.gameInfo != nullptr) {
        vm::ScriptCall call;
        call.prepareEvent(world.gameInfo, Name("InitGame"));
        call.pushString(options).pushString("");
        call.invoke();
    }
    beginPlayActors(world);
    attachPlacedActors(world);
    actor::setFlag(info, offsets::LevelInfo::bStartup, false);
}

} // namespace

// Returns false when no level opens, when the actor list has no first entry or when the login
// fails. The world's fields are overwritten on the way, so a failed load does not bring back the
// former level.
bool World::loadMap(const std::string& urlText) {
    const WorldRunScope run(*this);
    MapUrl parsed = parseMapUrl(urlText);
    // Merged before anything reads the options, so the game class, InitGame and Login work from
    // the same set.
    addDefaultPlayerOptions(parsed, ConfigStore::userIni().section("DefaultPlayer"));

    bool fromSave = false;
    level = openLevel(urlText, parsed.map, fromSave);
    if (level == nullptr)
        return false;
    if (hasTravelInfo)
        level->travelInfo = travelInfo;
    url = urlText;

    // The order matters: adopting fills the actor list, entry 0 of that list is the LevelInfo, and
    // attachActorsToLevel needs the LevelInfo to be set.
    adoptLevelActors(*this);
    levelInfo = actors.empty() ? nullptr : actors[0];
    if (levelInfo == nullptr)
        return false;
    timeSeconds = 0.0f;
    attachActorsToLevel(*this);

    bindMissionConversations();
    if (fromSave)
        sendConBindEvents();
    setUpLevelInfo(*levelInfo);

    spawnGameInfo(*this, parsed);
    const std::string options = joinUrlOptions(parsed.options);
    // A stored level that had begun play skips InitGame and the actors' start, whereas
    // PostPostBeginPlay below is sent in both cases.
    if (!actor::flag(*levelInfo, offsets::LevelInfo::bBegunPlay))
        beginPlay(*this, options);
    const Name postPostBeginPlay("PostPostBeginPlay");
    forEachLiveActor(*this, [&postPostBeginPlay](UObject* actor) { vm::callEvent(actor, postPostBeginPlay); });

    // Done after the GameInfo's spawn and the start events, so that actors they added to the list
    // are sorted too.
    putActorsInTickOrder(*this);
    if (gameInfo != nullptr)
        vm::callEvent(gameInfo, Name("DetailChange"));
    // Counts the objects that exist before the login; the pawn and the viewport's objects come
    // after this mark.
    objectWatermark = allObjects().size();

    UClass* pawnClass = playerClass(parsed);
    flushLoadQueue();
    // logInPlayer needs a GameInfo. Without one, or without a pawn class, the map still counts as
    // loaded, with no player logged in.
    if (gameInfo == nullptr || pawnClass == nullptr)
        return true;
    return logInPlayer(*this, pawnClass, parsed.portal, options);
}

} // namespace hv
