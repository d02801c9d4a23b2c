// The question asked before unsaved changes to the level would be lost: when quitting, and before a map
// is opened, made or imported from the menus. Commands given by name never ask.
#include "editor/level/Document.h"
#include "editor/ui/EditorUi.h"

#include <imgui.h>

namespace hv::editor {

namespace {

constexpr const char* questionTitle = "Unsaved Changes";

} // namespace

void EditorUi::requestQuit() {
    if (document_.changed())
        leaveRequest_ = std::string();
    else
        host_.quit();
}

void EditorUi::requestLevelChange(std::string line) {
    if (document_.changed())
        leaveRequest_ = std::move(line);
    else
        host_.defer(std::move(line));
}

void EditorUi::goOn(const std::string& request) {
    if (request.empty())
        host_.quit();
    else
        host_.defer(request);
}

void EditorUi::unsavedChangesQuestion() {
    if (leaveRequest_ && !ImGui::IsPopupOpen(questionTitle))
        ImGui::OpenPopup(questionTitle);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(questionTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    const std::string question = "Save changes to " + document_.mapName() + "?";
    ImGui::TextUnformatted(question.c_str());
    enum class Answer { None, Save, DontSave, Cancel };
    Answer answer = Answer::None;
    if (ImGui::Button("Save"))
        answer = Answer::Save;
    ImGui::SameLine();
    if (ImGui::Button("Don't Save"))
        answer = Answer::DontSave;
    ImGui::SameLine();
    if (ImGui::Button("Cancel"))
        answer = Answer::Cancel;
    if (answer != Answer::None && leaveRequest_) {
        const std::string request = std::move(*leaveRequest_);
        // Taken out before "save" runs: a failed save drops the request.
        leaveRequest_.reset();
        if (answer == Answer::DontSave || (answer == Answer::Save && host_.command("save")))
            goOn(request);
    }
    if (!leaveRequest_)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace hv::editor
