// The Conversation Editor window: the title, the top bar of file and package controls, and the three
// columns of the body with the tabs on the right.
#include "editor/conversations/ConversationEditor.h"

#include "editor/level/Document.h"

#include "conversation/ConCompile.h"

#include <imgui.h>

#include <cstdio>
#include <string_view>

namespace hv::editor {

namespace {

// Lays out the editor window and passes the user's clicks on. While the host says the window is
// open, conversationEditorWindow() draws the top bar and then the body, and reports whether the
// window has focus. Open, Save and List act at once; New, Compile and Open From Package are
// deferred to the host as davizoz commands. The body's columns share the selected conversation,
// and a pending conTabRequest picks the tab to bring forward.
struct TabEntry {
    const char* title;
    const char* request;
};
// The request word is both what conTabRequest is compared with and what body() picks the panel by.
// A new tab needs its own branch there, because any word other than "event" and "preview" draws
// the check panel.
constexpr TabEntry tabs[] = {{"Event", "event"}, {"Preview", "preview"}, {"Check", "check"}};

} // namespace

bool ConversationEditor::conversationEditorWindow() {
    if (!host_.isOpen())
        return false;
    ConEditorState& s = state_;
    // The part from "###" on is the window's identity, so a new file name keeps its place and size.
    const std::string title =
        "Conversation Editor - " +
        (s.conFilePath.empty() ? std::string("untitled") : s.conFilePath.filename().string()) +
        (s.conModified ? " *" : "") + "###davizoz";
    // Position and size apply the first time the window is ever used; after that the user's own
    // placement stands.
    ImGui::SetNextWindowPos(ImVec2(200, 90), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(1180, 680), ImGuiCond_FirstUseEver);
    bool focused = false;
    bool open = true;
    // Passing &open gives the window a close button, which sets open to false when clicked.
    const bool shown = ImGui::Begin(title.c_str(), &open);
    if (!open)
        host_.setOpen(false);
    // A collapsed window skips its contents. A pending tab request then waits, since body() is
    // what clears it.
    if (shown) {
        focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
        // An empty package box is filled with a default name before topBar() draws it.
        if (s.conPackageText[0] == '\0')
            std::snprintf(s.conPackageText.data(), s.conPackageText.size(), "%s", "HalvanConversations");
        topBar();
        ImGui::Separator();
        body();
    }
    // End() must match Begin() whatever Begin() returned.
    ImGui::End();
    return focused;
}

void ConversationEditor::topBar() {
    ConEditorState& s = state_;
    if (ImGui::Button("New"))
        host_.defer("davizoz new");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(420);
    ImGui::InputTextWithHint("##path", ".con file", s.conPathText.data(), s.conPathText.size());
    ImGui::SameLine();
    // The typed text is passed on as it stands; placedPath() gives a bare name its folder.
    if (ImGui::Button("Open"))
        loadConversations(s.conPathText.data());
    ImGui::SameLine();
    if (ImGui::Button("Save"))
        saveConversations(s.conPathText.data());
    ImGui::SameLine();
    ImGui::TextUnformatted("Compile into");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(150);
    ImGui::InputText("##compile", s.conCompileText.data(), s.conCompileText.size());
    ImGui::SameLine();
    // Compile is available as soon as there is an open file or some text in the path box.
    ImGui::BeginDisabled(s.conFilePath.empty() && s.conPathText[0] == '\0');
    if (ImGui::Button("Compile"))
        host_.defer("davizoz compile " + std::string(s.conCompileText.data()));
    ImGui::EndDisabled();

    ImGui::TextUnformatted("Package");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(170);
    ImGui::InputText("##package", s.conPackageText.data(), s.conPackageText.size());
    ImGui::SameLine();
    // Read after the text box is drawn, so List and Open From Package use what was typed in this
    // frame.
    const std::string package = s.conPackageText.data();
    if (ImGui::Button("List")) {
        s.conPackageFiles = compiler::packageConversationFiles(package);
        // A new listing starts at its first file, as the old index may lie past the end of the new
        // list.
        s.conPackageFileIndex = 0;
        document_.setStatus(std::to_string(s.conPackageFiles.size()) + " conversation files in " + package);
    }
    // Index 0 is out of range while the list is empty, so the upper bound matters too. Without a
    // chosen file the name stays empty and the button is disabled.
    const bool chosen =
        s.conPackageFileIndex >= 0 && static_cast<size_t>(s.conPackageFileIndex) < s.conPackageFiles.size();
    const std::string file =
        chosen ? s.conPackageFiles[static_cast<size_t>(s.conPackageFileIndex)] : std::string();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(220);
    if (ImGui::BeginCombo("##files", file.c_str())) {
        for (size_t i = 0; i < s.conPackageFiles.size(); ++i)
            if (ImGui::Selectable(s.conPackageFiles[i].c_str(),
                                  static_cast<int32_t>(i) == s.conPackageFileIndex))
                s.conPackageFileIndex = static_cast<int32_t>(i);
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!chosen);
    if (ImGui::Button("Open From Package"))
        host_.defer("davizoz package " + package + " " + file);
    ImGui::EndDisabled();
}

void ConversationEditor::body() {
    ConEditorState& s = state_;
    if (!ImGui::BeginTable("body", 3, ImGuiTableFlags_Resizable | ImGuiTableFlags_BordersInnerV))
        return;
    // The three numbers are shares of the width: 0.9, 1.6 and 1.1 add up to 3.6, so 1080 pixels
    // would split into about 270, 480 and 330.
    ImGui::TableSetupColumn("left", ImGuiTableColumnFlags_WidthStretch, 0.9f);
    ImGui::TableSetupColumn("middle", ImGuiTableColumnFlags_WidthStretch, 1.6f);
    ImGui::TableSetupColumn("right", ImGuiTableColumnFlags_WidthStretch, 1.1f);
    ImGui::TableNextRow();
    // Measured once before the columns are filled, so all three get the same height.
    const float height = ImGui::GetContentRegionAvail().y;

    ImGui::TableNextColumn();
    if (ImGui::BeginChild("left", ImVec2(0, height)))
        conConversationList();
    ImGui::EndChild();

    ImGui::TableNextColumn();
    if (ImGui::BeginChild("middle", ImVec2(0, height))) {
        // Looked up after the left column has run, because its buttons can add or delete
        // conversations and so invalidate an earlier pointer.
        if (compiler::ConConversation* conversation = selectedConversation()) {
            conPropertiesPanel(*conversation);
            conEventList(*conversation);
        } else {
            ImGui::TextDisabled("Open a .con file or a conversation package");
        }
    }
    ImGui::EndChild();

    ImGui::TableNextColumn();
    if (ImGui::BeginChild("right", ImVec2(0, height))) {
        if (ImGui::BeginTabBar("tabs")) {
            for (const TabEntry& tab : tabs) {
                const ImGuiTabItemFlags flags =
                    s.conTabRequest == tab.request ? ImGuiTabItemFlags_SetSelected : 0;
                // True just for the tab being shown, so one panel is drawn; EndTabItem() belongs
                // to that case alone.
                if (!ImGui::BeginTabItem(tab.title, nullptr, flags))
                    continue;
                const std::string_view which = tab.request;
                if (which == "event") {
                    if (compiler::ConConversation* conversation = selectedConversation())
                        conEventEditor(*conversation);
                } else if (which == "preview") {
                    conPreviewPanel();
                } else {
                    conCheckPanel();
                }
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    ImGui::EndChild();
    // A request acts once.
    s.conTabRequest.clear();
    ImGui::EndTable();
}

} // namespace hv::editor
