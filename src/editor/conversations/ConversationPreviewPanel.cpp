// The Preview and Check tabs.
#include "editor/conversations/ConversationEditor.h"

#include "conversation/ConEdits.h"

#include <imgui.h>

namespace hv::editor {

// Draws a conversation's trial run with its transcript and flags, and the lists of problems and
// log lines. Start and Reset State change the preview at once, while stepping and validating are
// deferred to the host as davizoz commands. Both panels read the shared editor state in each
// frame, so they show whatever those commands have left there.
void ConversationEditor::conPreviewPanel() {
    ConEditorState& s = state_;
    if (s.conSelectedConversation < 0) {
        ImGui::TextDisabled("Select a conversation");
        return;
    }
    compiler::ConPreviewState& preview = s.conPreview;
    if (ImGui::Button("Start")) {
        if (selectedConversation())
            s.conFile.startPreview(static_cast<size_t>(s.conSelectedConversation), preview);
        s.conTranscript.clear();
    }
    ImGui::SameLine();
    if (ImGui::Button("Reset State")) {
        // Puts the preview back to its default state, so flags and credits gathered in earlier
        // runs are dropped along with the transcript.
        preview = compiler::ConPreviewState();
        s.conTranscript.clear();
    }
    ImGui::Text("Credits %d  Skill points %d", preview.credits, preview.skillPoints);

    if (ImGui::BeginChild("transcript", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.55f),
                          ImGuiChildFlags_Border)) {
        for (const std::string& line : s.conTranscript)
            ImGui::TextWrapped("%s", line.c_str());
        // Called after the last line, this scrolls the bottom of the transcript into view in each
        // frame.
        ImGui::SetScrollHereY(1.0f);
    }
    // ImGui wants EndChild() even when BeginChild() returned false.
    ImGui::EndChild();

    const std::vector<compiler::ConConversation>& conversations = s.conFile.conversations;
    // Conversations and events can be deleted while a preview stands on them, so both indices are
    // checked in each frame before use. The conversation is checked before its events are looked
    // up.
    const bool running =
        preview.event >= 0 && preview.conversation < conversations.size() &&
        static_cast<size_t>(preview.event) < conversations[preview.conversation].events.size();
    if (running) {
        const compiler::ConConversation& c = conversations[preview.conversation];
        const compiler::ConEvent& event = c.events[static_cast<size_t>(preview.event)];
        ImGui::Text("%s / %d: %s", c.conName.c_str(), preview.event,
                    compiler::conEventTypeName(event.eventType));
        if (event.eventType == static_cast<int32_t>(compiler::ConEventType::Choice)) {
            for (size_t i = 0; i < event.choices.size(); ++i) {
                // Two choices may have the same text, so the index keeps their buttons apart.
                ImGui::PushID(static_cast<int>(i));
                ImGui::BeginDisabled(!compiler::conChoiceAvailable(event.choices[i], preview));
                if (ImGui::Button(event.choices[i].choiceText.c_str(), ImVec2(-FLT_MIN, 0)))
                    host_.defer("davizoz step " + std::to_string(i));
                ImGui::EndDisabled();
                ImGui::PopID();
            }
        } else if (ImGui::Button("Step")) {
            host_.defer("davizoz step");
        }
    } else {
        ImGui::TextDisabled("Not running");
    }

    if (ImGui::CollapsingHeader("Flags")) {
        // The preview's own game state: not part of the file.
        for (auto& [name, value] : preview.flags)
            ImGui::Checkbox(name.c_str(), &value);
    }
}

void ConversationEditor::conCheckPanel() {
    ConEditorState& s = state_;
    if (ImGui::Button("Validate"))
        host_.defer("davizoz check");
    ImGui::SameLine();
    ImGui::Text("%zu problems", s.conProblems.size());
    if (ImGui::BeginChild("problems", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.5f),
                          ImGuiChildFlags_Border)) {
        for (const std::string& problem : s.conProblems)
            ImGui::TextWrapped("%s", problem.c_str());
    }
    ImGui::EndChild();
    ImGui::TextUnformatted("Log");
    // Log lines are not wrapped, unlike the problems above, hence the horizontal scroll bar.
    if (ImGui::BeginChild("log", ImVec2(0, 0), ImGuiChildFlags_Border,
                          ImGuiWindowFlags_HorizontalScrollbar)) {
        for (const std::string& line : s.conLog)
            ImGui::TextUnformatted(line.c_str());
    }
    ImGui::EndChild();
}

} // namespace hv::editor
