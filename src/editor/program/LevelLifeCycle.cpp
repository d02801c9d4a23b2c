// New, open by name, open by path, and making a loaded level the current one.
#include "editor/level/LevelObjects.h"
#include "editor/level/MapNames.h"
#include "editor/program/Editor.h"

#include "brush/AddBrush.h"
#include "brush/PrimitiveBrushes.h"
#include "core/ObjectFlags.h"
#include "core/ScriptValues.h"
#include "package/ClassLookup.h"
#include "package/EngineClass.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/LoadFailure.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ModelRebuild.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"

#include <cstdio>
#include <exception>
#include <string>

namespace hv::editor {

namespace {

// The level object of a loaded map package, or null with the failure text. Range errors of the package
// (a malformed level export) throw before anything of the editor has changed.
ULevel* mapLevel(const std::string& name, std::string& failure) {
    Linker* linker = loadPackage(Name(name));
    if (linker == nullptr) {
        failure = "map not found: " + name;
        return nullptr;
    }
    const int32_t index = linker->findExport(Name("MyLevel"), Name("Level"), "*");
    auto* found = index > 0 ? dynamic_cast<ULevel*>(linker->objectAt(index)) : nullptr;
    if (found == nullptr)
        failure = "no level in " + name;
    return found;
}

// Opens the level of the map package loaded under the name; a failure is reported and printed.
bool openLoadedMap(Editor& editor, const std::string& name) {
    std::string failure;
    ULevel* found = mapLevel(name, failure);
    if (found == nullptr) {
        editor.document().setStatus(failure);
        std::fprintf(stderr, "%s\n", failure.c_str());
        return false;
    }
    return editor.openLevel(found, name);
}

// The objects read from the file that failed to load (none for a level made in memory).
size_t failedObjectsOf(const Linker* file) {
    size_t failed = 0;
    if (file)
        for (const UObject* object : allObjects())
            if (loadFailed(object) && object->linker == file)
                ++failed;
    return failed;
}

void loadNow(UObject* object) {
    preloadObject(object);
    flushLoadQueue();
}

} // namespace

bool Editor::newMap(const std::string& name) {
    // A map may not take the name of another package: its objects would mix with the package's, and the
    // name would load one of the two in place of the other.
    if (refuseClashingMapName(document_, name))
        return false;
    UObject* package = findOrCreatePackage(Name(name));
    UClass* levelInfoClass = findClass("Engine.LevelInfo");
    UClass* gameInfoClass = findClass("Halvan.HalvanLevelInfo");
    UClass* brushClass = findClass("Engine.Brush");
    UClass* playerStartClass = findClass("Engine.PlayerStart");
    flushLoadQueue();
    if (levelInfoClass == nullptr || gameInfoClass == nullptr || brushClass == nullptr ||
        playerStartClass == nullptr) {
        document_.setStatus("missing engine classes");
        return false;
    }
    auto* newLevel = dynamic_cast<ULevel*>(
        newObject(findEngineClass("Level"), package, Name("MyLevel"), ObjectFlags::LevelObject));
    if (newLevel == nullptr) {
        document_.setStatus("missing engine classes");
        return false;
    }
    newLevel->loaded = 1;
    newLevel->model =
        dynamic_cast<UModel*>(newLoadedObject(findEngineClass("Model"), package, ObjectFlags::LevelObject));
    UObject* info = newLoadedObject(levelInfoClass, package, ObjectFlags::LevelObject);
    UObject* brush = newLoadedObject(brushClass, package, ObjectFlags::EditorOnlyLevelObject);
    auto* brushModel = dynamic_cast<UModel*>(
        newLoadedObject(findEngineClass("Model"), package, ObjectFlags::EditorOnlyLevelObject));
    auto* polys =
        dynamic_cast<UPolys*>(newLoadedObject(findEngineClass("Polys"), package, ObjectFlags::LevelObject));
    if (brushModel != nullptr && polys != nullptr) {
        brushModel->polys = polys;
        // The default brush has no texture, whatever texture is current.
        makeCubeBrush(*polys, nullptr, 256.0f, 256.0f, 256.0f);
        refreshBounds(*brushModel);
    }
    setScriptValueAt<UObject*>(*brush, offsets::Actor::Brush, brushModel);
    setScriptValueAt<uint8_t>(*brush, offsets::Brush::CsgOper, 0);
    UObject* playerStart = newLoadedObject(playerStartClass, package, ObjectFlags::LevelObject);
    setScriptValueAt(*playerStart, offsets::Actor::Location, Vector{});
    UObject* gameInfo = newLoadedObject(gameInfoClass, package, ObjectFlags::LevelObject);
    newLevel->actors = {info, brush, gameInfo, playerStart};
    for (UObject* actor : newLevel->actors)
        setScriptValueAt<UObject*>(*actor, offsets::Actor::Level, info);
    return openLevel(newLevel, name);
}

bool Editor::openMapByName(const std::string& name) {
    // Reopening the current map reads its file again instead of handing back the edited level. Should
    // that fail, the edited level stays current: its objects outlive the retired linker.
    if (document_.level() != nullptr && document_.level()->outermost()->name == Name(name))
        unloadPackage(Name(name));
    return openLoadedMap(*this, name);
}

bool Editor::openMapFile(const std::filesystem::path& path) {
    const std::string name = path.stem().string();
    if (refuseClashingMapName(document_, name, path))
        return false;
    Linker* linker = nullptr;
    std::string reason = "not a package";
    try {
        linker = loadPackageFile(Name(name), path, false);
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (linker == nullptr) {
        // The status keeps its short form; the reason reaches the terminal and the Log window.
        document_.setStatus("cannot open " + path.string());
        std::fprintf(stderr, "cannot open %s: %s\n", path.string().c_str(), reason.c_str());
        return false;
    }
    // The package just registered under the name is the one to read, even when the current map has it.
    if (!openLoadedMap(*this, name))
        return false;
    document_.setMapPath(path);
    return true;
}

bool Editor::openLevel(ULevel* newLevel, const std::string& name) {
    if (newLevel == nullptr)
        return false;
    // Everything that can throw runs before the switch, so a level that fails to load leaves the current
    // one, its selection and its history as they were.
    loadNow(newLevel);
    for (UObject* actor : std::vector<UObject*>(newLevel->actors))
        preloadObject(actor);
    flushLoadQueue();
    loadNow(newLevel->model);
    // An actor whose data could not be read is no actor of the map; saving over the file would drop it,
    // so the status says how much is missing.
    for (UObject*& actor : newLevel->actors)
        if (loadFailed(actor))
            actor = nullptr;
    const size_t failed = failedObjectsOf(newLevel->linker);

    if (sceneRenderer_)
        sceneRenderer_->releaseLevel();
    if (document_.level() != nullptr && document_.level() != newLevel) {
        // A package of the same name is the new level's own (reopened by path or by name): its linker
        // was just registered and must stay.
        const Name previous = document_.level()->outermost()->name;
        if (!(previous == newLevel->outermost()->name))
            unloadPackage(previous);
    }
    document_.adoptLevel(newLevel, name);
    viewports_.refreshLevel();
    viewports_.resetCameras();
    document_.setStatus(failed == 0
                            ? "opened " + name
                            : "opened " + name + " (" + std::to_string(failed) + " objects failed to load)");
    return true;
}

} // namespace hv::editor
