#include "editor/level/MapNames.h"
#include "editor/level/Document.h"

#include "core/AsciiCase.h"
#include "core/Name.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"

#include <cstdio>
#include <system_error>

namespace hv::editor {

namespace {

// A file the scan or a save registered from a game or user Maps directory.
bool isRegisteredMap(const std::filesystem::path& file) {
    return file.parent_path().filename() == "Maps";
}

// A package made in this run that holds a level: a map made earlier (by "new" or a T3D import), whose name a
// map may take again.
bool holdsLevel(const UObject* package) {
    for (const UObject* object : allObjects()) {
        if (object != nullptr && object->outermost() == package && dynamic_cast<const ULevel*>(object) != nullptr)
            return true;
    }
    return false;
}

} // namespace

bool mapNameClashes(const Document& document, const std::string& name, const std::filesystem::path& openedFile) {
    // Package names are compared without letter case; a name never interned names no loaded package.
    const Name interned = Name::find(name);
    if (equalsIgnoreCase(name, document.mapName()))
        return false;
    if (document.level() != nullptr && !interned.isNone() && document.level()->outermost()->name == interned)
        return false;
    const ObjectSystem& system = objectSystem();
    if (!interned.isNone()) {
        const auto loaded = system.packages.find(interned);
        if (loaded != system.packages.end() && loaded->second != nullptr && !system.linkers.contains(interned) &&
            holdsLevel(loaded->second))
            return false;
        if (loaded != system.packages.end() || system.linkers.contains(interned))
            return true;
    }
    auto registered = system.packageFiles.find(foldedCopy(name));
    if (registered == system.packageFiles.end())
        return false;
    if (openedFile.empty())
        return true;
    std::error_code error;
    return !isRegisteredMap(registered->second) && !std::filesystem::equivalent(registered->second, openedFile, error);
}

bool refuseClashingMapName(Document& document, const std::string& name, const std::filesystem::path& openedFile) {
    if (!mapNameClashes(document, name, openedFile))
        return false;
    // A map of the Maps folders is named as one: the user most likely meant to open it.
    const auto registered = objectSystem().packageFiles.find(foldedCopy(name));
    if (registered != objectSystem().packageFiles.end() && isRegisteredMap(registered->second))
        document.setStatus("a map named \"" + name + "\" already exists: open it, or choose another name");
    else
        document.setStatus("\"" + name + "\" is the name of a package; choose another map name");
    std::fprintf(stderr, "%s\n", document.status().c_str());
    return true;
}

} // namespace hv::editor
