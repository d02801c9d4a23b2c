#include "package/PackageRegistry.h"

#include "core/AsciiCase.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UserData.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PropertyBlock.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace hv {

namespace {

constexpr std::array<std::string_view, 5> kGameSubdirectories = {"System", "Textures", "Sounds", "Music",
                                                                 "Maps"};
// The user's Maps directory comes last: what it holds may replace only a map.
constexpr std::array<std::string_view, 5> kUserSubdirectories = {"System", "Textures", "Sounds", "Music", "Maps"};
constexpr std::string_view kMapsSubdirectory = "Maps";
constexpr std::string_view kMapExtension = ".hv";
constexpr std::array<std::string_view, 6> kPackageExtensions = {".q", ".qtx", ".qax", ".qmx", ".hv", ".qnr"};

bool isPackageExtension(const std::string& lowerExtension) {
    return std::find(kPackageExtensions.begin(), kPackageExtensions.end(), lowerExtension) !=
           kPackageExtensions.end();
}

// One directory's entries, sorted by file name so that the result does not
// depend on the order in which the file system lists them.
std::vector<std::filesystem::path> sortedEntries(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> entries;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory))
        entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.filename().native() < b.filename().native(); });
    return entries;
}

bool isMapsDirectory(const std::filesystem::path& directory) {
    return directory.filename() == kMapsSubdirectory;
}

void registerDirectory(const std::filesystem::path& directory, const std::filesystem::path& userDirectory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        return;
    // In the game's directories the first file found for a stem wins; in the user's, the last one.
    bool userFiles = directory.parent_path() == userDirectory;
    if (userFiles && isMapsDirectory(directory)) {
        for (const std::filesystem::path& entry : sortedEntries(directory))
            if (foldedCopy(entry.extension().native()) == kMapExtension)
                registerUserMapFile(entry);
        return;
    }
    auto& registry = objectSystem().packageFiles;
    for (const std::filesystem::path& entry : sortedEntries(directory)) {
        if (!isPackageExtension(foldedCopy(entry.extension().native())))
            continue;
        std::string key = foldedCopy(entry.stem().native());
        if (userFiles)
            registry.insert_or_assign(key, entry);
        else
            registry.emplace(key, entry);
    }
}

// Makes the linker of a package file just read the loaded package of its name.
Linker* registerLinker(Name package, std::unique_ptr<Linker> linker) {
    Linker* result = linker.get();
    objectSystem().linkers[package] = std::move(linker);
    result->packageObject = findOrCreatePackage(package);
    return result;
}

} // namespace

void scanPackageDirectories(const std::filesystem::path& gameDirectory) {
    ObjectSystem& system = objectSystem();
    system.gameDirectory = gameDirectory;
    if (system.objects.empty())
        system.objects.push_back(nullptr);
    std::filesystem::path userDirectory = userDataHome();
    for (std::string_view sub : kGameSubdirectories)
        registerDirectory(gameDirectory / sub, userDirectory);
    for (std::string_view sub : kUserSubdirectories)
        registerDirectory(userDirectory / sub, userDirectory);
    coreObjectClass();
}

bool registerUserMapFile(const std::filesystem::path& path) {
    auto& registry = objectSystem().packageFiles;
    const std::string key = foldedCopy(path.stem().native());
    auto it = registry.find(key);
    // A map stands only for a map: a code, texture, sound or music package of its name stays what the
    // name loads, or every class and texture of that package would be looked for in the map.
    if (it != registry.end() && !isMapsDirectory(it->second.parent_path())) {
        std::fprintf(stderr, "warning: map %s skipped: package %s is %s\n", path.c_str(),
                     path.stem().c_str(), it->second.c_str());
        return false;
    }
    registry.insert_or_assign(key, path);
    return true;
}

void setPackageFile(Name package, const std::filesystem::path& path) {
    auto& registry = objectSystem().packageFiles;
    std::string key = foldedCopy(package.str());
    if (path.empty())
        registry.erase(key);
    else
        registry.insert_or_assign(key, path);
}

Linker* loadPackage(Name package) {
    if (Linker* loaded = findLinker(package))
        return loaded;
    auto& registry = objectSystem().packageFiles;
    auto it = registry.find(foldedCopy(package.str()));
    if (it == registry.end())
        return nullptr;
    auto file = std::make_unique<PackageFile>(readPackageFile(it->second));
    return registerLinker(package, std::make_unique<Linker>(package, std::move(file)));
}

Linker* loadPackageFile(Name package, const std::filesystem::path& path, bool saveGame) {
    // The new file is read before the old linker is retired, so a file that
    // fails to read leaves the package loaded as it was.
    auto file = std::make_unique<PackageFile>(readPackageFile(path));
    auto linker = std::make_unique<Linker>(package, std::move(file));
    linker->saveGame = saveGame;
    unloadPackage(package);
    return registerLinker(package, std::move(linker));
}

UObject* findOrCreatePackage(Name package) {
    ObjectSystem& system = objectSystem();
    auto it = system.packages.find(package);
    if (it != system.packages.end())
        return it->second;
    auto* object = new UObject();
    object->name = package;
    object->objectFlags = ObjectFlags::Default;
    system.packages.emplace(package, object);
    registerObject(object);
    if (Linker* linker = findLinker(package))
        linker->packageObject = object;
    object->objectClass = intrinsicClass(Name("Package"));
    if (system.bootstrapping)
        system.deferredObjects.push_back(object);
    else
        initPropertyBlock(*object);
    return object;
}

} // namespace hv
