/*
 * Chooses, object by object, how the native data of a saved level is written: the AI hook is asked
 * first, then the level, models, polys and ExtStrings are tried in turn, and an object that
 * matches none writes nothing. The level's record takes actors, clock and URL from the running
 * world, and model, reach links, text blocks and travel pairs from the ULevel. Its fields carry no
 * tags, so their order is the format.
 */
#include "world/saves/LevelSaveSteps.h"

#include "core/UClass.h"
#include "package/PackageWriter.h"
#include "package/resources/MapNativeData.h"
#include "package/resources/StoredValues.h"
#include "package/resources/UExtString.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/World.h"
#include "world/saves/SaveGameHooks.h"

namespace hv::savegame {

namespace {

// The fixed parts of the stored URL: a saved level is always a local game's map.
constexpr const char* urlProtocol = "halvan";
constexpr int32_t urlPort = 7790;
constexpr uint32_t urlValid = 1;

bool usable(const UObject* object) {
    return object && !object->pendingKill;
}

void writeUrl(const SavedLevel& save, Writer& out) {
    out.writeString(urlProtocol);
    out.writeString("");
    out.writeString(save.mapName);
    out.writeString("");
    // The options may come from the player instead of the URL, so the count must be that of this
    // list.
    const std::vector<std::string> options = savedUrlOptions(save.world->url, save.player);
    out.writeCompactIndex(storedCount(options.size(), "URL option list"));
    for (const std::string& option : options)
        out.writeString(option);
    out.writeI32(urlPort);
    out.writeU32(urlValid);
}

// The level's record as the level reads it back: the world's actor list slot for slot (what was left out
// is none), the URL, the model, the reach links, the world's clock, the text blocks and the travel pairs.
void writeLevelRecord(const SavedLevel& save, PackageWriter& writer, const ULevel& level, Writer& out) {
    const std::vector<UObject*>& actors = save.world->actors;
    const int32_t actorCount = storedCount(actors.size(), "actor list");
    // The same count fills two consecutive 32-bit fields: a list of 3 slots opens with 3, 3 and
    // then three references, null ones included.
    out.writeI32(actorCount);
    out.writeI32(actorCount);
    for (UObject* actor : actors)
        writer.writeObjectRef(out, usable(actor) && writer.isExport(actor) ? actor : nullptr);

    writeUrl(save, out);
    writer.writeObjectRef(out, level.model);

    mapwriter::writeReachSpecs(writer, level, out);

    out.writeFloat(save.world->timeSeconds);
    out.writeCompactIndex(0); // the first deleted object: none
    for (UObject* block : level.textBlocks)
        writer.writeObjectRef(out, block);
    out.writeCompactIndex(storedCount(level.travelInfo.size(), "travel list"));
    for (const auto& [key, value] : level.travelInfo) {
        out.writeString(key);
        out.writeString(value);
    }
}

} // namespace

std::vector<std::string> savedUrlOptions(const std::string& url, const UObject* player) {
    std::vector<std::string> options;
    size_t mark = url.find('?');
    while (mark != std::string::npos) {
        const size_t next = url.find('?', mark + 1);
        // The last option has no '?' after it, so npos takes the rest; otherwise the length leaves
        // out both marks.
        std::string option =
            url.substr(mark + 1, next == std::string::npos ? std::string::npos : next - mark - 1);
        if (!option.empty())
            options.push_back(std::move(option));
        mark = next;
    }
    // Only a URL that gave no option falls back on the player: a class Hero whose outermost object
    // is Game adds "Class=Game.Hero". Without a player the list stays empty.
    if (options.empty() && player && player->objectClass) {
        const UClass* cls = player->objectClass;
        options.push_back("Name=Player");
        options.push_back("Class=" + cls->outermost()->name.str() + "." + cls->name.str());
    }
    return options;
}

void writeSavedObjectData(const SavedLevel& save, PackageWriter& writer, UObject* object, Writer& out) {
    // The entry may be empty, so it is tested before the call. True means the object's data is
    // already written and nothing may follow it.
    if (saveGameHooks().serializeAIEvents && saveGameHooks().serializeAIEvents(object, writer, out))
        return;
    // Compared by identity: a ULevel other than this world's own does not get the record.
    if (object == save.world->level)
        return writeLevelRecord(save, writer, *save.world->level, out);
    if (auto* model = dynamic_cast<UModel*>(object))
        return mapwriter::writeModelData(writer, *model, out);
    if (auto* polys = dynamic_cast<UPolys*>(object))
        return mapwriter::writePolysData(writer, *polys, out);
    // Recognised by class name, not by C++ type. One without text still writes an empty string, so
    // a string is present either way.
    if (object->isA(Name("ExtString"))) {
        const std::string* text = extension::extStringText(object);
        out.writeString(text ? *text : std::string());
    }
}

} // namespace hv::savegame
