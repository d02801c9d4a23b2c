// The end of an actor drag started in an orthographic pane.
#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"

#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

#include <imgui.h>

namespace hv::editor {

void Viewports::finishActorDrag() {
    if (!actorDrag_.active || ImGui::IsMouseDown(ImGuiMouseButton_Left))
        return;
    actorDrag_.active = false;
    if (!document_.history().isRecording())
        return;
    // A click that moved nothing leaves no undo step.
    const Vector at = document_.selection().primary()
                          ? scriptValueAt<Vector>(*document_.selection().primary(), offsets::Actor::Location)
                          : Vector{};
    if (document_.selection().primary() == nullptr ||
        (at.x == actorDrag_.start.x && at.y == actorDrag_.start.y && at.z == actorDrag_.start.z)) {
        document_.history().cancel();
        return;
    }
    for (UObject* actor : document_.selectedActors())
        storeMoverKeyIfMover(actor);
    document_.history().commit();
}

} // namespace hv::editor
