// Group moves of the selected actors and the left click that starts a drag or a box in an orthographic pane.
#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"

#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

#include <imgui.h>

#include <algorithm>

namespace hv::editor {

namespace {

// Rotator sums wrap like the engine's 32-bit integers; done unsigned so the overflow is defined.
int32_t wrappedSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

void Viewports::moveSelection(const Vector& delta) {
    for (UObject* actor : document_.selectedActors()) {
        const Vector at = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
        setScriptValueAt(*actor, offsets::Actor::Location,
                         Vector{at.x + delta.x, at.y + delta.y, at.z + delta.z});
        brushEdgeCache_.erase(actor);
    }
}

void Viewports::rotateSelection(const Rotator& delta) {
    for (UObject* actor : document_.selectedActors()) {
        const Rotator r = scriptValueAt<Rotator>(*actor, offsets::Actor::Rotation);
        setScriptValueAt(*actor, offsets::Actor::Rotation,
                         Rotator{wrappedSum(r.pitch, delta.pitch), wrappedSum(r.yaw, delta.yaw),
                                 wrappedSum(r.roll, delta.roll)});
        brushEdgeCache_.erase(actor);
    }
}

void Viewports::beginOrthoClick(OrthoView& view, UObject* actor) {
    const ImGuiIO& io = ImGui::GetIO();
    if (actor != nullptr && io.KeyCtrl) {
        document_.toggleActor(actor);
        return;
    }
    if (actor != nullptr) {
        if (document_.selection().contains(actor)) {
            // The rest of the selection stays, so that the group is dragged along.
            document_.selection().makePrimary(actor);
        } else {
            document_.selection().select(actor);
        }
        actorDrag_.active = true;
        actorDrag_.start = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
        actorDrag_.target = actorDrag_.start;
        const std::vector<UObject*> moved = document_.selectedActors();
        const std::string label = moved.size() <= 1 ? "Move " + actor->name.str()
                                                    : "Move " + std::to_string(moved.size()) + " actors";
        document_.history().begin(document_.level(), moved, label);
        return;
    }
    if (!io.KeyCtrl)
        document_.selectActors({});
    selectionBox_.active = true;
    selectionBox_.view = &view;
    selectionBox_.start = {io.MousePos.x, io.MousePos.y};
}

} // namespace hv::editor
