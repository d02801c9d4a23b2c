/*
 * Builds a small level in memory, package Lab with a LevelInfo and a Brush, for tests that save it
 * and look at the result. Objects come from make, and addActor also enters them in the world and
 * the level. Properties are reached by name through raw storage. A saved file can be checked in
 * two ways: dump gives the lines an outside script prints about it, and reopen loads it through
 * the package loader.
 */
#include "BuildPaths.h"
#include "SaveWorld.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/EngineClass.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/startup/Runtime.h"
#include "world/World.h"
#include "world/saves/SaveDirectories.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace hv::test {

namespace {

// A right triangle in the plane z = 0 with legs of 128. The vertices must be in place before
// finalize, which works on the polygon as it stands.
Poly triangle() {
    Poly poly;
    poly.vertices = {{0, 0, 0}, {0, 128, 0}, {128, 0, 0}};
    poly.finalize();
    return poly;
}

} // namespace

// The order matters: the runtime is started before the first class is looked up, and both level
// and world exist before addActor, which appends to each. The LevelInfo is added first and so is
// actor 0, with the brush as actor 1.
void SaveWorld::SetUp() {
    setEditorMode(true);
    startRuntime(HV_GAME_DATA_TREE);
    savegame::setSaveRootDirectory(dir.path() / "Save");
    package = findOrCreatePackage(Name("Lab"));
    level = dynamic_cast<ULevel*>(make("Engine.Level", package, "MyLevel"));
    level->model = dynamic_cast<UModel*>(make("Engine.Model", package, "LevelModel"));
    level->model->polys = dynamic_cast<UPolys*>(make("Engine.Polys", package, "LevelPolys"));
    level->model->polys->polys = {triangle()};
    world = std::make_unique<World>();
    world->level = level;
    world->levelInfo = addActor("Engine.LevelInfo", "LevelInfo0");
    brush = addActor("Engine.Brush", "Brush0");
    auto* model = dynamic_cast<UModel*>(make("Engine.Model", package, "BrushModel"));
    model->polys = dynamic_cast<UPolys*>(make("Engine.Polys", package, "BrushPolys"));
    model->polys->polys = {triangle()};
    setReference(brush, "Brush", model);
    world->url = "Maps/Lab.hv";
}

void SaveWorld::TearDown() {
    world.reset();
}

// Makes an object of the named class or throws std::logic_error, so a misspelt class stops the
// test here and callers get no null. An empty name passes a default Name to newObject.
UObject* SaveWorld::make(const std::string& className, UObject* outer, const std::string& name) {
    UClass* cls = findClass(className);
    // The native classes of levels, models and polygon lists are known by their bare names.
    if (!cls && className.rfind("Engine.", 0) == 0)
        cls = findEngineClass(className.substr(7));
    if (!cls)
        throw std::logic_error("no class " + className);
    UObject* object = newObject(cls, outer, name.empty() ? Name() : Name(name), 0);
    object->loaded = 1;
    return object;
}

// The two lists are separate and must agree, so the actor goes to the end of both.
UObject* SaveWorld::addActor(const std::string& className, const std::string& name) {
    UObject* actor = make(className, package, name);
    world->actors.push_back(actor);
    level->actors.push_back(actor);
    return actor;
}

// Copies the pointer itself into the property's storage, at the given element for an array. The
// property's type is not checked, so the caller must name one that holds an object reference.
void SaveWorld::setReference(UObject* object, const std::string& property, UObject* value, int32_t index) {
    uint8_t* at = object->propertyValue(Name(property), index);
    if (!at)
        throw std::logic_error("no property " + property);
    std::memcpy(at, &value, sizeof value);
}

UObject* SaveWorld::reference(UObject* object, const std::string& property, int32_t index) {
    const uint8_t* at = object->propertyValue(Name(property), index);
    if (!at)
        throw std::logic_error("no property " + property);
    UObject* value = nullptr;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T> void SaveWorld::setValue(UObject* object, const std::string& property, const T& value) {
    uint8_t* at = object->propertyValue(Name(property));
    if (!at)
        throw std::logic_error("no property " + property);
    // A string property is a live std::string and must be assigned. Copying its bytes would leave
    // two strings sharing one buffer.
    if constexpr (std::is_same_v<T, std::string>)
        *reinterpret_cast<std::string*>(at) = value;
    else
        std::memcpy(at, &value, sizeof value);
}

template <class T> T SaveWorld::value(UObject* object, const std::string& property) {
    const uint8_t* at = object->propertyValue(Name(property));
    if (!at)
        throw std::logic_error("no property " + property);
    if constexpr (std::is_same_v<T, std::string>) {
        return *reinterpret_cast<const std::string*>(at);
    } else {
        // The value is copied out by bytes, so T must have the size and layout of the stored
        // property.
        T result{};
        std::memcpy(&result, at, sizeof result);
        return result;
    }
}

// The template bodies are in this file, so other sources can link only to the types listed here. A
// new type needs its own line, and float can be set but not read.
template void SaveWorld::setValue<int32_t>(UObject*, const std::string&, const int32_t&);
template void SaveWorld::setValue<uint32_t>(UObject*, const std::string&, const uint32_t&);
template void SaveWorld::setValue<float>(UObject*, const std::string&, const float&);
template void SaveWorld::setValue<std::string>(UObject*, const std::string&, const std::string&);
template int32_t SaveWorld::value<int32_t>(UObject*, const std::string&);
template uint32_t SaveWorld::value<uint32_t>(UObject*, const std::string&);
template std::string SaveWorld::value<std::string>(UObject*, const std::string&);

// Runs the script on the file and returns its output line by line. Error output is merged in and
// the exit status is not looked at, so a failing script shows up as unexpected lines.
std::vector<std::string> SaveWorld::dump(const std::filesystem::path& file) {
    const std::string command =
        "python3 '" HV_TEST_DATA_DIR "/runtime/world/oracles/saved_level.py' '" + file.string() + "' 2>&1";
    // The deleter closes the pipe on every way out, also when appending text throws.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string text;
    std::array<char, 4096> buffer;
    while (size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        text.append(buffer.data(), read);
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

ULevel* SaveWorld::reopen(const std::filesystem::path& file) {
    // The prefix keeps the loaded package apart from the one built in SetUp: Lab.hvs becomes
    // SaveGame_Lab, not Lab.
    Linker* linker = loadPackageFile(Name("SaveGame_" + file.stem().string()), file, true);
    if (!linker)
        return nullptr;
    const int32_t index = linker->findExport(Name("MyLevel"), Name("Level"), "*");
    // Only a positive index counts as found. Otherwise, or if the object is no ULevel, the result
    // is null.
    auto* reopened = index > 0 ? dynamic_cast<ULevel*>(linker->objectAt(index)) : nullptr;
    preloadObject(reopened);
    // The level's own load must finish before the loop, which reads its actor list. The second
    // flush does the same for the actors.
    flushLoadQueue();
    if (reopened)
        for (UObject* actor : reopened->actors)
            preloadObject(actor);
    flushLoadQueue();
    return reopened;
}

// Keeps the order and any duplicates. Searching from position 0 only accepts the prefix at the
// start of a line, and an empty prefix returns all lines.
std::vector<std::string> linesStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

} // namespace hv::test
