// A class's properties grouped by category, each group a table "Name" | "Value".
#include "editor/panels/PropertyEditor.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"

#include <imgui.h>

#include <map>

namespace hv::editor {

// Properties keep the order of the class's list inside their group, because they are appended as
// they are met; the groups themselves come out sorted by name.
std::vector<std::pair<std::string, std::vector<UProperty*>>> propertyCategories(const UClass& cls,
                                                                                bool editableOnly) {
    // std::string orders its bytes as unsigned, which is the order the groups are shown in.
    std::map<std::string, std::vector<UProperty*>> groups;
    for (UProperty* property : cls.properties) {
        if (!property || (editableOnly && !(property->propertyFlags & PropertyFlags::Editable)))
            continue;
        // A property with no category lands in the same group as one whose category text is
        // "None".
        groups[property->category.isNone() ? "None" : property->category.str()].push_back(property);
    }
    return {groups.begin(), groups.end()};
}

// The class is dereferenced at once and must not be null. A null object still gets its headers and
// tables, but objectPropertyRow then adds no rows.
void PropertyEditor::propertyGroups(UObject* object, UClass* cls, bool editableOnly, bool undoable,
                                    float nameWidth, bool treeNodes) {
    constexpr ImGuiTableFlags tableFlags =
        ImGuiTableFlags_Resizable | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV;
    for (const auto& [category, properties] : propertyCategories(*cls, editableOnly)) {
        const bool open = treeNodes
                              ? ImGui::TreeNodeEx(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)
                              : ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        if (!open)
            continue;
        if (ImGui::BeginTable(category.c_str(), 2, tableFlags)) {
            ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthFixed, nameWidth);
            ImGui::TableSetupColumn("Value", ImGuiTableColumnFlags_WidthStretch);
            // A property with arrayDim 3 gives three rows, index 0 to 2.
            for (const UProperty* property : properties)
                for (int32_t index = 0; index < property->arrayDim; ++index)
                    objectPropertyRow(object, property, index, undoable);
            ImGui::EndTable();
        }
        // TreeNodeEx pushes onto ImGui's ID stack when open and CollapsingHeader does not, so a
        // pop in header mode would unbalance the stack.
        if (treeNodes)
            ImGui::TreePop();
    }
}

} // namespace hv::editor
