// Which textures the Textures tab shows: a package's exports, and those of a browsed package also in memory.
#include "editor/browsers/Browsers.h"

#include "editor/browsers/ContentPackages.h"
#include "editor/panels/ObjectNames.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"

#include <algorithm>
#include <exception>

namespace hv::editor {

namespace {

// Builds the sorted texture list and its group paths for one package at a time. packageTextures
// replaces the list with the textures among the linker's exports; browseTexturePackage starts from
// that result, then adds textures of the same package found among all live objects. Adding objects
// can change the groups, so they are computed again and textureGroup returns to -1.
bool isTexture(const UObject& object) {
    return object.objectClass && object.isA(Name("Texture"));
}

// The package's linker; null when it cannot be loaded, also when the reader rejects its file.
Linker* loadedPackage(Name package) {
    try {
        return loadPackage(package);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

void Browsers::packageTextures(const std::string& package) {
    const Name name(package);
    textures.clear();
    Linker* linker = package.empty() ? nullptr : loadedPackage(name);
    if (!linker)
        return;
    content_.texturePackage = package;
    const auto count = static_cast<int32_t>(linker->exports.size());
    // Export references count from 1: three exports are asked for as 1, 2 and 3.
    for (int32_t reference = 1; reference <= count; ++reference) {
        UObject* object = nullptr;
        try {
            object = linker->objectAt(reference);
        } catch (const std::exception&) {
            // One export that fails to load is left out and the rest are still listed.
            continue;
        }
        if (object && isTexture(*object))
            textures.push_back(object);
    }
    std::sort(textures.begin(), textures.end(), lessByName);
    textureGroups = groupPaths(textures);
    textureGroup = -1;
}

void Browsers::browseTexturePackage(const std::string& package) {
    addUnique(texturePackages_, package);
    if (loadedPackage(Name(package))) {
        packageTextures(package);
    } else {
        // A package without a loadable file still becomes the current one, with an empty list for
        // the memory scan to fill.
        content_.texturePackage = package;
        textures.clear();
    }
    const UObject* packageObject = findOrCreatePackage(Name(package));
    for (UObject* object : allObjects()) {
        if (!object || object->pendingKill || !object->objectClass || object->outermost() != packageObject ||
            !isTexture(*object))
            continue;
        // Exports listed by packageTextures can turn up again in this scan, so each pointer is
        // added once.
        if (std::find(textures.begin(), textures.end(), object) == textures.end())
            textures.push_back(object);
    }
    std::sort(textures.begin(), textures.end(), lessByName);
    textureGroups = groupPaths(textures);
    textureGroup = -1;
}

} // namespace hv::editor
