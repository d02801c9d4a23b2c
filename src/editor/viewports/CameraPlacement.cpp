// Where the cameras go when a level opens and when the selection is focused.
#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/VectorMath.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv::editor {

namespace {

// Moves the perspective camera and the orthographic views together so that they show the same
// place. resetCameras goes to a player start, or to the origin if there is none, and
// focusSelection goes to the primary actor. Both call syncPaneViews last, once the new centres are
// set.
void centreOrthoViews(std::array<OrthoView, 3>& views, const Vector& p) {
    const float coordinates[3] = {p.x, p.y, p.z};
    for (OrthoView& view : views) {
        // Clamping keeps a bad axis index inside the array. A view with axes 0 and 2 is centred on
        // x and z.
        view.centre[0] = coordinates[std::clamp(view.horizontalAxis, 0, 2)];
        view.centre[1] = coordinates[std::clamp(view.verticalAxis, 0, 2)];
    }
}

} // namespace

void Viewports::resetCameras() {
    camera_.location = {};
    camera_.rotation = {};
    // The first match in actor order wins.
    auto start = std::find_if(document_.actors().begin(), document_.actors().end(),
                              [](UObject* actor) { return actor->isA(Name("PlayerStart")); });
    if (start != document_.actors().end()) {
        const Vector location = scriptValueAt<Vector>(**start, offsets::Actor::Location);
        const Rotator rotation = scriptValueAt<Rotator>(**start, offsets::Actor::Rotation);
        // The camera sits 40 units above the start, and roll is dropped so the view is level.
        camera_.location = {location.x, location.y, location.z + 40.0f};
        camera_.rotation = {rotation.pitch, rotation.yaw, 0};
    }
    centreOrthoViews(orthoViews_, camera_.location);
    for (OrthoView& view : orthoViews_)
        view.zoom = 0.08f;
    syncPaneViews();
}

void Viewports::focusSelection() {
    if (document_.selection().primary() == nullptr)
        return;
    const Vector forward = rotatorAxes({camera_.rotation.pitch, camera_.rotation.yaw, 0}).x;
    const Vector target = scriptValueAt<Vector>(*document_.selection().primary(), offsets::Actor::Location);
    // Backs off 256 units against the view direction, keeping the rotation: a target at x 1000
    // seen along +x puts the camera at x 744.
    camera_.location = {target.x - 256.0f * forward.x, target.y - 256.0f * forward.y,
                        target.z - 256.0f * forward.z};
    centreOrthoViews(orthoViews_, target);
    syncPaneViews();
}

} // namespace hv::editor
