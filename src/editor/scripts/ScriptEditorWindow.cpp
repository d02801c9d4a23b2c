// The "Script Editor" window: compile and export buttons, the tab bar of open class sources and the
// results list of the last workspace operation.
#include "editor/scripts/ScriptEditor.h"
#include "editor/scripts/ScriptWorkspace.h"

#include "core/UClass.h"

#include <imgui.h>

#include <algorithm>

namespace hv::editor {

void ScriptEditor::scriptEditorWindow() {
    if (!host_.isOpen())
        return;
    ImGui::SetNextWindowPos(ImVec2(300, 80), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(860, 620), ImGuiCond_FirstUseEver);
    bool open = true;
    const bool expanded = ImGui::Begin("Script Editor", &open);
    // The rest of the window is still drawn in this frame; the host's flag stops it from the next
    // one on.
    if (!open)
        host_.setOpen(false);
    // ImGui wants End even when Begin returns false. A collapsed window leaves requestedTab_
    // alone, so the request waits until the window is expanded.
    if (!expanded) {
        ImGui::End();
        return;
    }
    if (ImGui::Button("Compile Changed"))
        host_.defer("compilescripts changed");
    ImGui::SameLine();
    if (ImGui::Button("Compile All"))
        host_.defer("compilescripts all");
    ImGui::SameLine();
    if (ImGui::Button("Export Changed"))
        host_.defer("exportscripts changed");
    // The tab drawn in the last frame.
    if (activeTab_ >= 0 && activeTab_ < static_cast<int32_t>(tabs_.size())) {
        const ScriptTab& tab = tabs_[static_cast<size_t>(activeTab_)];
        ImGui::SameLine();
        ImGui::Text("%s  Line %zu", tab.scriptClass->pathName().c_str(), tab.lineOf(tab.caret) + 1);
    }
    const float resultsHeight = 7 * ImGui::GetTextLineHeightWithSpacing();

    // Set again below by the tab that is drawn, and left at -1 when there is none.
    activeTab_ = -1;
    int32_t closed = -1;
    if (ImGui::BeginTabBar("scripts")) {
        for (size_t i = 0; i < tabs_.size(); ++i) {
            ScriptTab& tab = tabs_[i];
            // The mark is part of the visible name only; the class path is the item's identity.
            const std::string label = tab.scriptClass->name.str() + (tab.modified() ? " *" : "") + "###" +
                                      tab.scriptClass->pathName();
            const int32_t index = static_cast<int32_t>(i);
            bool keep = true;
            if (ImGui::BeginTabItem(label.c_str(), &keep,
                                    index == requestedTab_ ? ImGuiTabItemFlags_SetSelected : 0)) {
                activeTab_ = index;
                // Leaves room for the results, but never less than four font heights. With 300
                // available and 119 reserved the source gets 181; with 130 available, the 11 left
                // over is raised to 52 for a font size of 13.
                scriptSourceView(tab, std::max(ImGui::GetContentRegionAvail().y - resultsHeight,
                                               4 * ImGui::GetFontSize()));
                ImGui::EndTabItem();
            }
            // Only noted here, as erasing inside the loop would shift the tabs still to be drawn.
            if (!keep)
                closed = index;
        }
        ImGui::EndTabBar();
    }
    // The request lasts for one drawn frame; kept longer, it would pull the user back from any
    // other tab.
    requestedTab_ = -1;
    // Closing drops the edits without asking.
    if (closed >= 0) {
        tabs_.erase(tabs_.begin() + closed);
        // Keeps the index on the same tab: with tab 1 closed, an active 3 becomes 2, an active 0
        // stays, and an active 1 becomes -1.
        activeTab_ = activeTab_ == closed ? -1 : activeTab_ - (activeTab_ > closed ? 1 : 0);
    }
    // Drawn after the tab loop because a click on a result can open a tab and so change tabs_.
    resultsList();
    ImGui::End();
}

void ScriptEditor::resultsList() {
    if (ImGui::BeginChild("results", ImVec2(0, 0), ImGuiChildFlags_Border)) {
        const auto& results = workspace_.results();
        for (size_t i = 0; i < results.size(); ++i) {
            const ScriptWorkspace::Message& result = results[i];
            // Results with the same text would otherwise share one ImGui ID.
            ImGui::PushID(static_cast<int>(i));
            if (result.isError)
                ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 110, 110, 255));
            const bool clicked = ImGui::Selectable(result.text.c_str());
            if (result.isError)
                ImGui::PopStyleColor();
            // Warnings that name a class open it too.
            if (clicked) {
                if (UClass* cls = liveSourceClass(result.sourceClass))
                    openScript(cls, result.line);
            }
            ImGui::PopID();
        }
    }
    // EndChild is due whatever BeginChild returned, unlike the tab calls above, which are ended
    // only on true.
    ImGui::EndChild();
}

} // namespace hv::editor
