// The views derived from the current level: the renderer's level data, the edge lists and the cameras'
// placement.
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

void Editor::refreshLevelViews() {
    if (sceneRenderer)
        sceneRenderer->releaseLevel();
    document.refreshActorList();
    rebuildLevelEdges();
    document.selection().surfaces().clear();
    brushEdgeCache.clear();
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
    auto start = std::find_if(document.actors().begin(), document.actors().end(),
                              [](UObject* actor) { return actor->isA(Name("PlayerStart")); });
    if (start != document.actors().end()) {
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
    if (document.selection().primary() == nullptr)
        return;
    const Vector forward = rotatorAxes({camera.rotation.pitch, camera.rotation.yaw, 0}).x;
    const Vector target = scriptValueAt<Vector>(*document.selection().primary(), offsets::Actor::Location);
    camera.location = {target.x - 256.0f * forward.x, target.y - 256.0f * forward.y,
                       target.z - 256.0f * forward.z};
    centreOrthoViews(orthoViews, target);
    syncPaneViews();
}

} // namespace hv::editor
