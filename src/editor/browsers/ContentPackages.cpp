/*
 * Gathers the packages that can be saved, offers them as a submenu and opens a popup that was
 * requested earlier. The menu saves nothing itself: a click only hands a command line to the
 * callback, and the candidates are gathered afresh on each draw.
 */
#include "editor/browsers/ContentPackages.h"

#include "editor/panels/ObjectNames.h"

#include <imgui.h>

#include <algorithm>

namespace hv::editor {

std::vector<std::string> saveContentCandidates(const ContentPackages& packages) {
    std::vector<std::string> candidates = packages.modified;
    for (const std::string* shown :
         {&packages.texturePackage, &packages.soundPackage, &packages.musicPackage, &packages.meshPackage}) {
        if (!shown->empty())
            addUnique(candidates, *shown);
    }
    return candidates;
}

void saveContentMenu(const ContentPackages& packages, const std::function<void(std::string line)>& defer) {
    const std::vector<std::string> candidates = saveContentCandidates(packages);
    // EndMenu may only follow a BeginMenu that returned true, so a closed or disabled menu leaves
    // here.
    if (!ImGui::BeginMenu("Save Content Package", !candidates.empty()))
        return;
    for (const std::string& name : candidates) {
        const bool modified =
            std::find(packages.modified.begin(), packages.modified.end(), name) != packages.modified.end();
        if (ImGui::MenuItem(name.c_str(), modified ? "modified" : nullptr))
            defer("savecontent " + name);
    }
    ImGui::EndMenu();
}

void openRequestedPopup(std::string& pendingPopup, const std::string& popup) {
    if (pendingPopup.empty() || pendingPopup != popup)
        return;
    ImGui::OpenPopup(popup.c_str());
    // Clearing the request opens the popup once; otherwise it would open again on each draw.
    pendingPopup.clear();
}

} // namespace hv::editor
