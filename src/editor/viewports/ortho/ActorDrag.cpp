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
    if (!document.history().isRecording())
        return;
    // A click that moved nothing leaves no undo step.
    const Vector at =
        document.selection().primary() ? scriptValueAt<Vector>(*document.selection().primary(), offsets::Actor::Location) : Vector{};
    if (document.selection().primary() == nullptr ||
        (at.x == orthoDragStart.x && at.y == orthoDragStart.y && at.z == orthoDragStart.z)) {
        document.history().cancel();
        return;
    }
    for (UObject* actor : document.selectedActors())
        storeMoverKeyIfMover(actor);
    document.history().commit();
}

} // namespace hv::editor
