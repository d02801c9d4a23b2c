// The end of an actor drag started in an orthographic pane.
#include "editor/program/Editor.h"

#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"

#include <imgui.h>

namespace hv::editor {

void Editor::finishActorDrag() {
    if (!orthoDragActive || ImGui::IsMouseDown(ImGuiMouseButton_Left))
        return;
    orthoDragActive = false;
    if (!history.isRecording())
        return;
    // A click that moved nothing leaves no undo step.
    const Vector at =
        primarySelection ? scriptValueAt<Vector>(*primarySelection, offsets::Actor::Location) : Vector{};
    if (primarySelection == nullptr ||
        (at.x == orthoDragStart.x && at.y == orthoDragStart.y && at.z == orthoDragStart.z)) {
        history.cancel();
        return;
    }
    for (UObject* actor : selectedActors())
        storeMoverKeyIfMover(actor);
    history.commit();
}

} // namespace hv::editor
