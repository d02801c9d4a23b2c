// Naming content packages by what they hold, and saving script and content packages.
#include "assets/saving/PackageSaving.h"

#include "assets/AssetHandler.h"
#include "assets/saving/ScriptPackage.h"
#include "core/UClass.h"
#include "core/UserData.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"
#include "package/resources/UFont.h"
#include "package/resources/UMesh.h"
#include "package/resources/UMusic.h"
#include "package/resources/USound.h"
#include "package/resources/UTexture.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <unordered_map>

namespace hv::compiler {

namespace {

struct Location {
    const char* folder;
    const char* extension;
};

// In the order the kinds decide; a package holding none of them goes where code goes.
enum Kind { Code, Sound, Music, Texture, KindCount };
// Indexed by Kind, so the entries must stay in the order of the enumerators.
constexpr std::array<Location, KindCount> locations{
    {{"System", ".q"}, {"Sounds", ".qax"}, {"Music", ".qmx"}, {"Textures", ".qtx"}}};

// KindCount stands for an object that has no say in the folder.
int kindOf(const UObject* object) {
    if (dynamic_cast<const UClass*>(object) || dynamic_cast<const UMesh*>(object))
        return Code;
    if (dynamic_cast<const USound*>(object))
        return Sound;
    if (dynamic_cast<const UMusic*>(object))
        return Music;
    if (dynamic_cast<const UTexture*>(object) || dynamic_cast<const UFont*>(object))
        return Texture;
    return KindCount;
}

} // namespace

std::filesystem::path packageFilePath(UObject* package) {
    // Collection sees only objects that are in the global list, so the stored ones have to be
    // loaded before the kinds are judged.
    loadPackageObjects(package);
    // The extra element takes the objects for which kindOf returns KindCount, so the write below
    // needs no test.
    std::array<bool, KindCount + 1> held{};
    for (const UObject* object : collectPackageObjects(package))
        held[kindOf(object)] = true;
    // The lowest kind present wins: a package with sounds and textures goes to Sounds, and a
    // single class or mesh sends it to System.
    int kind = 0;
    while (kind < KindCount && !held[kind])
        ++kind;
    const Location& location = locations[kind == KindCount ? Code : kind];
    return userDataHome() / location.folder / (package->name.str() + location.extension);
}

bool savePackage(UObject* package, const std::filesystem::path& path, std::string* error,
                 const SaveLog& log) {
    return saveScriptPackage(package, collectPackageObjects(package), path, error, log);
}

// Loading comes before collecting, because a stored object that was not yet loaded would be
// missing from the new file.
bool saveContentPackage(UObject* package, const std::filesystem::path& path, std::string* error,
                        const SaveLog& log) {
    loadPackageObjects(package);
    std::error_code ignored; // an unwritable folder is reported by the write
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::vector<UObject*> objects = collectPackageObjects(package);

    // Maps each object of the registered file to its export position. Without a linker the map
    // stays empty, all keys are equal and the collection order stands.
    std::unordered_map<const UObject*, size_t> exportOrder;
    if (Linker* linker = findLinker(package->name)) {
        const size_t count = linker->packageFile().exports().size();
        // objectAt counts exports from 1 while the sort key counts from 0. If the same pointer
        // turns up twice, try_emplace keeps the earlier position.
        for (size_t i = 0; i < count; ++i)
            exportOrder.try_emplace(linker->objectAt(static_cast<int32_t>(i + 1)), i);
    }
    // Objects the file does not hold sort after all of its own, in collection order.
    auto key = [&](const UObject* object) {
        auto it = exportOrder.find(object);
        return it == exportOrder.end() ? exportOrder.size() : it->second;
    };
    // New objects all share one key, so the sort must be stable to leave them in collection order.
    std::stable_sort(objects.begin(), objects.end(),
                     [&](const UObject* a, const UObject* b) { return key(a) < key(b); });

    const bool saved = saveScriptPackage(package, objects, path, error, log);
    // After a failed save the package keeps the file it was registered with.
    if (saved)
        setPackageFile(package->name, path);
    return saved;
}

} // namespace hv::compiler
