#pragma once

// The rules a level save gives its package writer: stored flags, which references may be imports, and
// the native data of each export.
#include <cstdint>
#include <string>
#include <vector>

namespace hv {
class PackageWriter;
class UObject;
class World;
class Writer;
} // namespace hv

namespace hv::savegame {

// What the serializer knows of the save it writes.
struct SavedLevel {
    World* world = nullptr;
    UObject* levelPackage = nullptr; // the level's outermost object
    UObject* player = nullptr;
    std::string mapName; // the map base name of the world's URL
};

// 0x70001 for an actor; the level package's own objects keep their flags 0x80005 with 0x70000 added;
// anything else stores 0x70000.
uint32_t savedExportFlags(const SavedLevel& save, const UObject& object);
// Whether a reference to an object that is not exported may be written as an import: packages and
// classes yes; actors, transient objects, objects made at run time or loaded from a saved package no;
// anything else loaded from a package yes.
bool mayImportIntoSavedLevel(const UObject* object);

// The URL options stored with the level: the non-empty texts between '?'s after the map; with none and
// a player, "Name=Player" and "Class=<package>.<class>" of the player's class.
std::vector<std::string> savedUrlOptions(const std::string& url, const UObject* player);

// An export's native data: the AI event manager's own first; then the level record, a model's or
// polygon list's data, an extension string's text; nothing for anything else.
void writeSavedObjectData(const SavedLevel& save, PackageWriter& writer, UObject* object, Writer& out);

} // namespace hv::savegame
