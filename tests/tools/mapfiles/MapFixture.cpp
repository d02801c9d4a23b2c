/*
 * Builds small levels in memory for the map tests, loads saved ones back, and collects what Python
 * readers print about a package file. SetUp must have started the runtime before a class can be
 * found or an object made. From there makeLevel composes its level from make and addActor, while
 * reopen goes the opposite way, from a file through its linker to loaded objects. References
 * between objects are written and read by property name as raw pointers in the object's property
 * block.
 */
#include "BuildPaths.h"
#include "MapFixture.h"

#include "core/ScriptValues.h"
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
#include "vm/offsets/Offsets.h"
#include "vm/startup/Runtime.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace hv::test {

void MapFixture::SetUp() {
    setEditorMode(true);
    startRuntime(HV_GAME_DATA_TREE);
}

// The class is looked up first and a missing one throws, so a misspelt class name stops the test
// here instead of passing null to newObject. The object gets an empty name, from which the runtime
// makes one of class and number, such as PlayerStart0.
UObject* MapFixture::make(const std::string& className, UObject* outer, uint32_t flags) {
    UClass* cls = findEngineClass(className);
    if (!cls)
        throw std::logic_error("no class Engine." + className);
    UObject* object = newObject(cls, outer, Name(), flags);
    object->loaded = 1;
    return object;
}

ULevel* MapFixture::makeLevel(const std::string& packageName) {
    UObject* package = findOrCreatePackage(Name(packageName));
    auto* level = dynamic_cast<ULevel*>(newObject(findEngineClass("Level"), package, Name("MyLevel"), 0));
    level->loaded = 1;
    level->model = dynamic_cast<UModel*>(make("Model", package));
    // The info has to be appended before the other actors, because slot 0 is its place and tests
    // index the list by number.
    UObject* info = make("LevelInfo", package);
    level->actors.push_back(info);
    UObject* brush = addActor(level, "Brush");
    auto* model = dynamic_cast<UModel*>(make("Model", package, 0x300000));
    auto* polys = dynamic_cast<UPolys*>(make("Polys", package));
    Poly poly;
    poly.vertices = {{0, 0, 0}, {0, 128, 0}, {128, 0, 0}};
    poly.finalize();
    polys->polys = {poly};
    model->polys = polys;
    // The box encloses the triangle above: x and y run from 0 to 128 and z stays 0. The last 1
    // marks the box as valid.
    model->boundingBox = {{0, 0, 0}, {128, 128, 0}, 1};
    setScriptValueAt<UObject*>(*brush, offsets::Actor::Brush, model);
    addActor(level, "PlayerStart");
    // Runs once the three actors are in the list, so the info also refers to itself. An actor that
    // a test adds afterwards with addActor does not get its Level from here.
    for (UObject* actor : level->actors)
        setScriptValueAt<UObject*>(*actor, offsets::Actor::Level, info);
    return level;
}

UObject* MapFixture::addActor(ULevel* level, const std::string& className) {
    UObject* actor = make(className, level->outermost());
    level->actors.push_back(actor);
    return actor;
}

void MapFixture::setReference(UObject* object, const std::string& property, UObject* value, int32_t index) {
    uint8_t* at = object->propertyValue(Name(property), index);
    if (!at)
        throw std::logic_error("no property " + property);
    std::memcpy(at, &value, sizeof value);
}

UObject* MapFixture::reference(UObject* object, const std::string& property, int32_t index) {
    const uint8_t* at = object->propertyValue(Name(property), index);
    if (!at)
        throw std::logic_error("no property " + property);
    UObject* value = nullptr;
    std::memcpy(&value, at, sizeof value);
    return value;
}

ULevel* MapFixture::reopen(const std::filesystem::path& path) {
    Linker* linker = loadPackageFile(Name(path.stem().string()), path, false);
    if (!linker)
        return nullptr;
    // Export indices count from 1, so a result of 0 or less means that the file has no such level
    // and the caller gets null.
    const int32_t index = linker->findExport(Name("MyLevel"), Name("Level"), "*");
    auto* level = index > 0 ? dynamic_cast<ULevel*>(linker->objectAt(index)) : nullptr;
    preloadObject(level);
    // The first flush fills the level's actor list, which the loop below walks; the second one
    // loads the actors queued there.
    flushLoadQueue();
    if (level)
        for (UObject* actor : level->actors)
            preloadObject(actor);
    flushLoadQueue();
    return level;
}

std::vector<std::string> MapFixture::packageTables(const std::filesystem::path& path) {
    return readerLines("package_tables.py", path);
}

std::vector<std::string> MapFixture::readerLines(const std::string& script, const std::filesystem::path& path) {
    const std::string command =
        "python3 '" HV_TEST_DATA_DIR "/tools/mapfiles/" + script + "' '" + path.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string text;
    std::array<char, 4096> buffer;
    // A read of 0 bytes ends the loop. The last chunk is usually shorter than the buffer, so the
    // append takes the count and not the whole array.
    while (size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        text.append(buffer.data(), read);
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace hv::test
