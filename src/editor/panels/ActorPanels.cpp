// The actor panel of the Properties column: one actor with its transform and grouped rows, or several
// actors with flat rows that compare and set a value across the whole selection.
#include "editor/panels/PropertyEditor.h"
#include "editor/panels/SelectionProperties.h"

#include "editor/level/Document.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "vm/offsets/Offsets.h"

#include <imgui.h>

namespace hv::editor {

namespace {

const ImVec4 greyText(0.6f, 0.6f, 0.6f, 1.0f);

// Subtracts as unsigned, since signed overflow is undefined. The lowest int32 minus the highest
// gives 1 this way, so a drag across the end of the range still yields a small step.
int32_t wrappedDifference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// A group drag of the selection: one transaction from activation to release.
void groupDragTransaction(EditorHistory& history, ULevel* level, const std::vector<UObject*>& selection,
                          const std::string& label) {
    // ImGui answers for the last submitted item, so this must be called right after the drag
    // widget. A transaction that is already recording is left as it is and not begun again.
    if (ImGui::IsItemActivated() && !history.isRecording())
        history.begin(level, selection, label);
    if (ImGui::IsItemDeactivated() && history.isRecording())
        history.commit();
}

} // namespace

// Picks the view by selection: a message without a primary, the shared rows for several actors,
// otherwise the single actor's transform and grouped rows.
void PropertyEditor::actorPropertiesPanel() {
    UObject* actor = document_.selection().primary();
    if (!actor) {
        ImGui::TextUnformatted("No actor selected");
        return;
    }
    if (document_.selectedActors().size() > 1) {
        multiActorPropertiesPanel();
        return;
    }
    ImGui::Text("%s", actor->name.str().c_str());
    ImGui::Text("Class %s", actor->objectClass ? actor->objectClass->pathName().c_str() : "None");
    actorTransformRows();
    ImGui::Checkbox("Editable only", &editableOnly_);
    // An actor without a class still gets its name and transform above, but no rows. EndChild is
    // due whatever BeginChild returned.
    if (ImGui::BeginChild("properties") && actor->objectClass)
        propertyGroups(actor, actor->objectClass, editableOnly_, true, 140.0f, false);
    ImGui::EndChild();
}

// The drags show the primary's placement and hand the host only the difference, so the group keeps
// its relative placement. The rows below come from the class all selected actors share.
void PropertyEditor::multiActorPropertiesPanel() {
    const std::vector<UObject*> selection = document_.selectedActors();
    UObject* primary = document_.selection().primary();
    UClass* common = commonClass(selection);
    ImGui::Text("%zu actors selected", selection.size());
    ImGui::Text("Common class %s", common ? common->pathName().c_str() : "None");
    const std::string count = std::to_string(selection.size());

    if (primary) {
        // Read anew each frame, so the delta is this frame's movement alone. With the primary at x
        // 100 dragged to 104, the whole selection is moved by 4 on x.
        const Vector location = scriptValueAt<Vector>(*primary, offsets::Actor::Location);
        Vector moved = location;
        if (ImGui::DragFloat3("Location", &moved.x, 4.0f, 0.0f, 0.0f, "%.3f"))
            host_.moveSelection({moved.x - location.x, moved.y - location.y, moved.z - location.z});
        groupDragTransaction(document_.history(), document_.level(), selection, "Move " + count + " actors");
        const Rotator rotation = scriptValueAt<Rotator>(*primary, offsets::Actor::Rotation);
        Rotator turned = rotation;
        // The widget edits three consecutive integers starting at pitch, so pitch, yaw and roll
        // must stay adjacent in that order.
        if (ImGui::DragInt3("Rotation", &turned.pitch, 64.0f, 0, 0, "%d"))
            host_.rotateSelection({wrappedDifference(turned.pitch, rotation.pitch),
                                   wrappedDifference(turned.yaw, rotation.yaw),
                                   wrappedDifference(turned.roll, rotation.roll)});
        groupDragTransaction(document_.history(), document_.level(), selection,
                             "Rotate " + count + " actors");
    }
    ImGui::Checkbox("Editable only", &editableOnly_);
    // Without a common class there are no properties to list; the drags above work all the same.
    if (!common)
        return;

    constexpr ImGuiTableFlags tableFlags =
        ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV;
    if (ImGui::BeginChild("properties")) {
        for (const auto& [category, properties] : propertyCategories(*common, editableOnly_)) {
            if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
                continue;
            // EndTable belongs only to a BeginTable that returned true, hence the skip here.
            if (!ImGui::BeginTable(category.c_str(), 2, tableFlags))
                continue;
            ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthFixed, 140.0f);
            ImGui::TableSetupColumn("Value", ImGuiTableColumnFlags_WidthStretch);
            // An array property gets one row per element; arrayDim is 1 for a plain one.
            for (const UProperty* property : properties)
                for (int32_t index = 0; index < property->arrayDim; ++index)
                    multiActorRow(selection, property, index);
            ImGui::EndTable();
        }
    }
    ImGui::EndChild();
}

// One table row for a property element across the selection. The primary's element address
// identifies the row, so without a primary nothing is drawn.
void PropertyEditor::multiActorRow(const std::vector<UObject*>& selection, const UProperty* property,
                                   int32_t index) {
    UObject* primary = document_.selection().primary();
    const uint8_t* address = primary ? propertyElement(*primary, *property, index) : nullptr;
    if (!address)
        return;
    const std::string name = property->name.str();
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(property->arrayDim > 1 ? (name + "[" + std::to_string(index) + "]").c_str()
                                                  : name.c_str());
    ImGui::TableSetColumnIndex(1);
    // Taken before PushID, at the same ID level in each frame, so it matches the identity stored
    // when the edit began.
    const uint64_t identity = ImGui::GetID(address);
    ImGui::PushID(address);
    std::string text;
    const bool shared = sharedPropertyText(selection, *property, index, text);
    // The null object marks an edit of the whole selection, as started at the end of this method;
    // an edit that holds an object does not match here.
    if (editValueId_ == identity && editObject_ == nullptr) {
        if (inlineEditInput()) {
            EditorHistory& history = document_.history();
            // The transaction opens before the first write, so that one undo step covers all
            // selected actors. It is committed only if setPropertyTextAll succeeds.
            history.begin(document_.level(), selection, "Set " + name);
            if (setPropertyTextAll(selection, *property, index, editBuffer_)) {
                history.commit();
                document_.setStatus("set " + name + " on " + std::to_string(selection.size()) + " actors");
            } else {
                history.cancel();
                document_.setStatus("cannot set " + name);
            }
            // Null forgets the outlines of all actors, since any selected one may be a brush. This
            // runs after a cancelled edit too.
            host_.forgetBrushOutline(nullptr);
        }
    } else {
        const bool editable = isInlineEditable(*property);
        const std::string shown = shared ? text : "(multiple values)";
        // Held in a constant so that the style push and pop stay paired around the Selectable.
        const bool grey = !shared || !editable;
        if (grey)
            ImGui::PushStyleColor(ImGuiCol_Text, greyText);
        // An empty label would give the Selectable no ID of its own, so an empty value is drawn as
        // a space.
        const bool clicked = ImGui::Selectable(shown.empty() ? " " : shown.c_str());
        if (grey)
            ImGui::PopStyleColor();
        // The edit starts from text and not from shown, which keeps the "(multiple values)"
        // placeholder out of the buffer.
        if (clicked && editable)
            startInlineEdit(identity, nullptr, text);
    }
    ImGui::PopID();
}

} // namespace hv::editor
