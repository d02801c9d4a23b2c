// The pieces the content tabs' tool rows and import popups share.
#include "editor/browsers/Browsers.h"

#include <imgui.h>

namespace hv::editor {

// SameLine puts the button on the row of the last drawn item.
void Browsers::savePackageButton(const std::string& package) {
    ImGui::SameLine();
    if (ImGui::Button("Save Package") && !package.empty())
        host_.defer("savecontent " + package);
}

// Call this only inside a popup that has begun, since it ends with EndPopup. When line returns an
// empty string the popup stays open and nothing is deferred.
void Browsers::importPopupEnd(const std::function<std::string()>& line) {
    if (ImGui::Button("Import")) {
        if (std::string text = line(); !text.empty()) {
            host_.defer(std::move(text));
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel"))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace hv::editor
