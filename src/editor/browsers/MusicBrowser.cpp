// The Music tab: the current music with its preview, and the music packages as the list.
#include "editor/browsers/Browsers.h"

#include "editor/browsers/ContentPackages.h"
#include "editor/browsers/PackageLists.h"
#include "editor/panels/ObjectNames.h"

#include "core/UObject.h"

namespace hv::editor {

void Browsers::musicBrowser() {
    // The scan runs only while the list is empty, so a filled list is reused on later frames,
    // while a "Music" directory with no packages is searched again on each draw.
    if (musicPackages.empty())
        musicPackages = packageFileList("Music", ".qmx");
    std::string chosen;
    // True only in the frame a name is picked, so the package is browsed once per choice and not
    // on every draw.
    if (packageCombo(musicPackages, content_.musicPackage, chosen))
        browseMusicPackage(chosen);
    if (currentMusic) {
        ImGui::Text("%s", displayName(*currentMusic).c_str());
        if (ImGui::Button("Play"))
            host_.command("playmusic " + currentMusic->pathName());
        ImGui::SameLine();
        if (ImGui::Button("Stop"))
            host_.command("stopmusic");
        // The status callback may be unset; a default status then stands in for its answer.
        const MusicStatus status = host_.musicStatus ? host_.musicStatus() : MusicStatus{};
        if (status.music)
            ImGui::Text("Playing %s order %d row %d", status.music->name.c_str(), status.order, status.row);
    }
    ImGui::BeginChild("music", ImVec2(0, 0), ImGuiChildFlags_Border);
    // Copied: browsing a package can add to the list being walked.
    const std::vector<std::string> packages = musicPackages;
    for (const std::string& package : packages) {
        ImGui::PushID(package.c_str());
        const bool picked = ImGui::Selectable(package.c_str(), package == content_.musicPackage,
                                              ImGuiSelectableFlags_AllowDoubleClick);
        registerLastItem("music:" + package);
        if (picked) {
            // Browsing comes first because the double-click below plays currentMusic, which has to
            // belong to the package just picked. It is tested again there, since a package may
            // leave none.
            browseMusicPackage(package);
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && currentMusic)
                host_.command("playmusic " + currentMusic->pathName());
        }
        ImGui::PopID();
    }
    // ImGui needs EndChild after BeginChild whatever BeginChild returned.
    ImGui::EndChild();
}

} // namespace hv::editor
