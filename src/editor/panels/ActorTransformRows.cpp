// The Location and Rotation drags of the actor panel, each drag from press to release one undo step.
#include "editor/panels/PropertyEditor.h"

#include "editor/level/Document.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"

#include <imgui.h>

namespace hv::editor {

// Drags work on local copies, which are written back to the primary only in a frame where the
// widget reports a change.
void PropertyEditor::actorTransformRows() {
    UObject* actor = document_.selection().primary();
    if (!actor)
        return;
    Vector location = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
    if (ImGui::DragFloat3("Location", &location.x, 4.0f, 0.0f, 0.0f, "%.3f")) {
        setScriptValueAt(*actor, offsets::Actor::Location, location);
        // Comes after the write, because a mover stores its present placement as the key. The
        // cached outline is then stale and is forgotten.
        host_.storeMoverKeyIfMover(actor);
        host_.forgetBrushOutline(actor);
    }
    dragTransaction("Move " + actor->name.str());
    Rotator rotation = scriptValueAt<Rotator>(*actor, offsets::Actor::Rotation);
    if (ImGui::DragInt3("Rotation", &rotation.pitch, 64.0f, 0, 0, "%d")) {
        setScriptValueAt(*actor, offsets::Actor::Rotation, rotation);
        host_.storeMoverKeyIfMover(actor);
        host_.forgetBrushOutline(actor);
    }
    dragTransaction("Rotate " + actor->name.str());
}

// Must directly follow the drag widget, as ImGui reports on the last item. The transaction covers
// the primary alone, and one already recording is not begun again.
void PropertyEditor::dragTransaction(const std::string& label) {
    EditorHistory& history = document_.history();
    if (ImGui::IsItemActivated() && !history.isRecording())
        history.begin(document_.level(), {document_.selection().primary()}, label);
    if (ImGui::IsItemDeactivated() && history.isRecording())
        history.commit();
}

} // namespace hv::editor
