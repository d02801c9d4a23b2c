// The editor's lists and views derived from the current level: live actors, selection clean-up, the
// class tree and the cameras' placement.
#include "editor/program/Editor.h"
#include "editor/level/LevelObjects.h"

#include "core/UClass.h"
#include "core/VectorMath.h"
#include "package/ClassRegistry.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"

#include <algorithm>

namespace hv::editor {

void Editor::refreshActorList() {
    actors.clear();
    if (level != nullptr)
        for (UObject* actor : level->actors)
            if (isLiveActor(actor))
                actors.push_back(actor);
    const std::unordered_set<UObject*> live(actors.begin(), actors.end());
    if (primarySelection != nullptr &&
        (primarySelection->pendingKill != 0 || !live.contains(primarySelection)))
        primarySelection = nullptr;
    std::erase_if(selectionSet,
                  [&live](UObject* actor) { return actor->pendingKill != 0 || !live.contains(actor); });
}

void Editor::refreshLevelViews() {
    if (sceneRenderer)
        sceneRenderer->releaseLevel();
    refreshActorList();
    rebuildLevelEdges();
    surfaceSelection.clear();
    brushEdgeCache.clear();
}

UObject* Editor::levelInfo() const {
    return level != nullptr && !level->actors.empty() ? level->actors.front() : nullptr;
}

void Editor::selectActor(UObject* actor) {
    if (actor != primarySelection)
        clearComponentSelection();
    primarySelection = actor;
    selectionSet.clear();
    if (actor != nullptr)
        selectionSet.insert(actor);
    selectionChanged = true;
}

void Editor::buildClassList() {
    classTree.clear();
    for (UObject* object : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(object);
        if (cls == nullptr || cls->pendingKill != 0 || cls->superClass() == nullptr)
            continue;
        classTree[cls->superClass()].push_back(cls);
    }
    for (auto& [parent, children] : classTree)
        std::sort(children.begin(), children.end(),
                  [](const UClass* a, const UClass* b) { return a->name.str() < b->name.str(); });
    actorClass = findClass("Engine.Actor");
}

UClass* Editor::qualifyClassName(const std::string& name) const {
    if (name.find('.') != std::string::npos)
        return findClass(name);
    for (const std::string& candidate : {"Halvan." + name, "Engine." + name, name})
        if (UClass* cls = findClass(candidate))
            return cls;
    return nullptr;
}

namespace {

void centreOrthoViews(std::array<OrthoView, 3>& views, const Vector& p) {
    const float coordinates[3] = {p.x, p.y, p.z};
    for (OrthoView& view : views) {
        view.centre[0] = coordinates[std::clamp(view.horizontalAxis, 0, 2)];
        view.centre[1] = coordinates[std::clamp(view.verticalAxis, 0, 2)];
    }
}

} // namespace

void Editor::resetCameras() {
    camera.location = {};
    camera.rotation = {};
    auto start = std::find_if(actors.begin(), actors.end(),
                              [](UObject* actor) { return actor->isA(Name("PlayerStart")); });
    if (start != actors.end()) {
        const Vector location = scriptValueAt<Vector>(**start, offsets::Actor::Location);
        const Rotator rotation = scriptValueAt<Rotator>(**start, offsets::Actor::Rotation);
        camera.location = {location.x, location.y, location.z + 40.0f};
        camera.rotation = {rotation.pitch, rotation.yaw, 0};
    }
    centreOrthoViews(orthoViews, camera.location);
    for (OrthoView& view : orthoViews)
        view.zoom = 0.08f;
    syncPaneViews();
}

void Editor::focusSelection() {
    if (primarySelection == nullptr)
        return;
    const Vector forward = rotatorAxes({camera.rotation.pitch, camera.rotation.yaw, 0}).x;
    const Vector target = scriptValueAt<Vector>(*primarySelection, offsets::Actor::Location);
    camera.location = {target.x - 256.0f * forward.x, target.y - 256.0f * forward.y,
                       target.z - 256.0f * forward.z};
    centreOrthoViews(orthoViews, target);
    syncPaneViews();
}

} // namespace hv::editor
