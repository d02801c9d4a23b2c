// The class defaults window: a class's default values edited straight into its default object, without
// undo. The defaultproperties text before and after the rows tells whether anything changed.
#include "editor/panels/PropertyEditor.h"

#include "editor/level/Document.h"

#include "compiler/DefaultsExport.h"
#include "core/UClass.h"

#include <imgui.h>

namespace hv::editor {

namespace {

// Exports the defaults relative to the parent class. Parent and parent block are passed together
// or not at all, so a parent without a default object counts as none. The class itself must have a
// default object.
std::string defaultsText(const UClass& cls) {
    const UClass* parent = cls.superClass();
    const UObject* parentDefaults = parent ? parent->defaultObject.get() : nullptr;
    return compiler::exportDefaultProperties(cls, cls.defaultObject->propertyBlock,
                                             parentDefaults ? parent : nullptr,
                                             parentDefaults ? parentDefaults->propertyBlock : nullptr, 0);
}

} // namespace

void PropertyEditor::classDefaultsWindow() {
    UClass* cls = classDefaultsClass_;
    // defaultsText and the rows dereference the default object unchecked, so this test has to come
    // first.
    if (!showClassDefaults_ || !cls || cls->pendingKill || !cls->defaultObject ||
        !cls->defaultObject->propertyBlock)
        return;
    ImGui::SetNextWindowSize(ImVec2(460, 560), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(360, 90), ImGuiCond_FirstUseEver);
    // ImGui takes the window's identity from "###" onward, so switching to another class changes
    // the title but keeps position and size.
    const std::string title = "Default " + cls->name.str() + " Properties###ClassDefaults";
    if (ImGui::Begin(title.c_str(), &showClassDefaults_)) {
        ImGui::Text("Class %s", cls->pathName().c_str());
        // Must be taken before the rows are drawn, since they write straight into the default
        // object.
        const std::string before = defaultsText(*cls);
        UObject* defaults = cls->defaultObject.get();
        if (ImGui::BeginChild("defaults")) {
            ImGui::PushID("defaults");
            propertyGroups(defaults, cls, true, false, 160.0f, false);
            ImGui::PopID();
        }
        ImGui::EndChild();
        // Compared in the same frame, so an edit is noted once, in the frame that made it.
        if (defaultsText(*cls) != before) {
            if (host_.markChanged)
                host_.markChanged(cls);
            document_.setStatus("changed default properties of " + cls->name.str());
        }
    }
    ImGui::End();
}

} // namespace hv::editor
