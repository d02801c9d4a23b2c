/*
 * Saves the running game into a slot and reads back the info object that describes a slot. A save
 * flows one way: the live level is written into the current-game directory, that directory's level
 * files are copied into a staging directory beside a freshly made info object, and the staging
 * directory then replaces the slot. Info values are exchanged by script property name and kind, so
 * a property that does not match is passed over instead of failing the save. Reading opens just
 * the info package and leaves the stored levels alone.
 */
#include "world/saves/GameSave.h"

#include "core/ObjectFlags.h"
#include "core/PropertyKind.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "vm/calls/ScriptCall.h"
#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/saves/LevelSave.h"
#include "world/saves/SaveDirectories.h"
#include "world/saves/SlotReplacement.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>

namespace hv::savegame {

namespace fs = std::filesystem;

namespace {

constexpr const char* saveInfoFileName = "SaveInfo.hvs";

bool usable(const UObject* object) {
    return object && !object->pendingKill;
}

// Element 0 of a script property of the object by name, when it has that kind; null otherwise.
uint8_t* namedValue(UObject& object, const char* name, PropertyKind kind) {
    const UProperty* property = object.objectClass ? object.objectClass->findProperty(Name(name)) : nullptr;
    if (!property || property->kind != kind)
        return nullptr;
    return object.propertyValue(Name(name));
}

// A missing property, or one of another kind, reads as zero. T must have the stored size of the
// kind, because sizeof(T) bytes are copied: the callers pair Int with int32_t, Float with float
// and Bool with uint32_t.
template <class T> T readNamed(UObject& object, const char* name, PropertyKind kind) {
    T value{};
    if (const uint8_t* at = namedValue(object, name, kind))
        std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T> void writeNamed(UObject& object, const char* name, PropertyKind kind, const T& value) {
    if (uint8_t* at = namedValue(object, name, kind))
        std::memcpy(at, &value, sizeof value);
}

// The property holds a live std::string, so it is assigned; copying its bytes as writeNamed does
// would leave two strings owning one buffer.
void writeNamedString(UObject& object, const char* name, const std::string& value) {
    if (uint8_t* at = namedValue(object, name, PropertyKind::Str))
        *reinterpret_cast<std::string*>(at) = value;
}

bool isGamePlayer(const UObject* player) {
    const UClass* cls = engineClasses().gamePlayer;
    return player && cls && player->isA(cls);
}

// What the load menu shows of a save, read from the world and its player.
void fillSaveInfo(UObject& info, World& world, int32_t slot, const std::string& description,
                  const std::string& mapName) {
    UObject* player = world.player();
    std::string missionLocation;
    // The first live HalvanLevelInfo decides. The break stands outside the property test, so a
    // level info without the string leaves the location empty and no later actor is tried.
    for (UObject* actor : world.actors) {
        if (usable(actor) && actor->isA(Name("HalvanLevelInfo"))) {
            if (const uint8_t* at = namedValue(*actor, "MissionLocation", PropertyKind::Str))
                missionLocation = *reinterpret_cast<const std::string*>(at);
            break;
        }
    }
    int32_t saveCount = 0;
    int32_t saveTime = 0;
    if (isGamePlayer(player)) {
        saveCount = readNamed<int32_t>(*player, "saveCount", PropertyKind::Int);
        // Floats just below 2^31 lie 128 apart and 2147483520 is the last of them, so what passes
        // the bound converts without overflow: 75.9 is stored as 75.
        const float seconds = readNamed<float>(*player, "saveTime", PropertyKind::Float);
        // Truncated toward zero; a time outside the int's range cannot be stored and reads 0.
        if (std::isfinite(seconds) && std::fabs(seconds) < 2147483520.0f)
            saveTime = static_cast<int32_t>(seconds);
    }
    const uint32_t cheats = player ? readNamed<uint32_t>(*player, "bCheatsEnabled", PropertyKind::Bool) : 0;

    writeNamed<int32_t>(info, "DirectoryIndex", PropertyKind::Int, slot);
    writeNamedString(info, "Description", description);
    writeNamedString(info, "MissionLocation", missionLocation);
    writeNamedString(info, "MapName", mapName);
    writeNamed<int32_t>(info, "saveCount", PropertyKind::Int, saveCount);
    writeNamed<int32_t>(info, "saveTime", PropertyKind::Int, saveTime);
    writeNamed<uint32_t>(info, "bCheatsEnabled", PropertyKind::Bool, cheats != 0 ? 1u : 0u);
}

bool writeSaveInfo(UObject& info, const fs::path& file, std::string* error) {
    PackageWriter writer(Name("SaveInfo"));
    writer.addExport(&info, nullptr);
    writer.setExportFlags([](UObject*) { return (ObjectFlags::LoadEverywhere | ObjectFlags::Public); });
    // Packages and classes may be imports, and other objects just when they were loaded from a
    // package that is no savegame. An object made at run time has no linker and is refused, as no
    // file could supply it later.
    writer.setImportFilter([](UObject* object) {
        if (!object->outer || dynamic_cast<const UClass*>(object))
            return true;
        return object->linker && !object->linker->saveGame;
    });
    return writer.write(file, error);
}

// The sum is taken unsigned so that 2147483647 wraps to -2147483648; the same step on a signed int
// would be undefined.
void addSaveCount(UObject* player) {
    if (!isGamePlayer(player))
        return;
    const int32_t count = readNamed<int32_t>(*player, "saveCount", PropertyKind::Int);
    writeNamed<int32_t>(*player, "saveCount", PropertyKind::Int,
                        static_cast<int32_t>(static_cast<uint32_t>(count) + 1u));
}

} // namespace

bool saveGame(World& world, int32_t slot, const std::string& description) {
    const std::string mapName = mapBaseName(world.url);
    if (!world.level || mapName.empty())
        return false;
    // The number is settled before anything changes: if listing the slots throws, the player's
    // count and the current-game directory are still as they were.
    if (slot == 0)
        slot = nextSaveSlot();
    // Counting comes before both writes so that the stored player and the save info agree: a count
    // of 4 goes into both as 5.
    addSaveCount(world.player());

    std::string error;
    const fs::path current = currentSaveDirectory();
    // The level must be in the current-game directory before the copy below, since the slot takes
    // its levels from there. If a later step fails, the new level file stays in that directory
    // although the slot is unchanged.
    if (!saveLevel(world, current / (mapName + ".hvs"), true, &error)) {
        std::fprintf(stderr, "save failed: %s\n", error.c_str());
        return false;
    }

    // Each failure says what to print; a missing class prints nothing.
    const char* message = "save failed: %s\n";
    // Fills the directory that is to become the slot. Returning false abandons the replacement, so
    // the levels and the save info reach the slot together or not at all.
    const auto fill = [&](const fs::path& staging, std::string* fillError) {
        if (!copyLevelFilesChecked(current, staging, fillError))
            return false;
        UClass* cls = findClass("Halvan.HalvanSaveInfo");
        if (!cls) {
            message = nullptr;
            return false;
        }
        flushLoadQueue();
        UObject* info = newObject(cls, findOrCreatePackage(Name("Transient")), Name("MyHalvanSaveInfo"), 0);
        vm::ScriptCall stamp;
        // The event runs before fillSaveInfo, so for a property that both set, the value written
        // natively stands. If the call cannot be prepared, the save goes on without it.
        stamp.prepareEvent(info, Name("UpdateTimeStamp"));
        if (stamp.isValid())
            stamp.invoke();
        fillSaveInfo(*info, world, slot, description, mapName);
        const bool written = writeSaveInfo(*info, staging / saveInfoFileName, fillError);
        // The object serves just this one file, so it is given up whether or not the write
        // succeeded.
        markObjectDeleted(info);
        if (!written)
            message = "save info failed: %s\n";
        return written;
    };
    if (replaceDirectory(saveSlotDirectory(slot), fill, &error))
        return true;
    if (message)
        std::fprintf(stderr, message, error.c_str());
    return false;
}

UObject* readSaveInfo(int32_t slot) {
    const fs::path slotDirectory = saveSlotDirectory(slot);
    const fs::path file = slotDirectory / saveInfoFileName;
    // With an error code the test does not throw, so a path that cannot be examined counts as a
    // slot without save info.
    std::error_code code;
    if (!fs::is_regular_file(file, code))
        return nullptr;
    try {
        // The slot directory is part of the package name, as in SaveInfo_Save0003 for slot 3,
        // which keeps the infos of different slots apart when several are loaded.
        Linker* linker = loadPackageFile(Name("SaveInfo_" + slotDirectory.filename().string()), file, true);
        if (!linker)
            return nullptr;
        const PackageFile& package = linker->packageFile();
        const auto exportCount = static_cast<int32_t>(package.exports().size());
        // Export references count from 1, so the first export is reference 1 and the last equals
        // the export count.
        for (int32_t reference = 1; reference <= exportCount; ++reference) {
            if (package.className(reference) != "HalvanSaveInfo")
                continue;
            UObject* info = linker->objectAt(reference);
            if (!info)
                return nullptr;
            preloadObject(info);
            flushLoadQueue();
            // Set after loading, which would otherwise put the stored number back. The directory
            // decides: a Save0003 copied to Save0007 reports 7.
            writeNamed<int32_t>(*info, "DirectoryIndex", PropertyKind::Int, slot);
            return info;
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "cannot read save info %s: %s\n", file.string().c_str(), failure.what());
    }
    return nullptr;
}

} // namespace hv::savegame
