// The Sounds tab: the package, the Import Sound popup, the chosen sound's preview and the sound list.
#include "editor/browsers/Browsers.h"

#include "editor/browsers/ContentPackages.h"
#include "editor/browsers/PackageLists.h"
#include "editor/panels/ObjectNames.h"

#include "package/ExportObjects.h"
#include "package/resources/USound.h"

#include <cstdio>

namespace hv::editor {

namespace {

constexpr const char* importPopup = "Import Sound";

} // namespace

void Browsers::soundBrowser() {
    // Scanned while the list is empty and reused once it holds names.
    if (soundPackages.empty())
        soundPackages = packageFileList("Sounds", ".qax");
    std::string chosen;
    // The item is empty for the box itself, which registers as "soundpackage:"; an entry "Ambient"
    // registers as "soundpackage:Ambient".
    if (packageCombo(soundPackages, content_.soundPackage, chosen,
                     [this](const std::string& item) { registerLastItem("soundpackage:" + item); }))
        browseSoundPackage(chosen);
    if (ImGui::Button("Import...")) {
        // The package field is refilled on each click, while the other fields keep what was typed
        // before. snprintf cuts a long name to the buffer and always ends it with a zero.
        std::snprintf(importFields.package, sizeof importFields.package, "%s",
                      content_.soundPackage.empty() ? "MySounds" : content_.soundPackage.c_str());
        host_.requestPopup(importPopup);
    }
    registerLastItem("soundimport");
    savePackageButton(content_.soundPackage);

    // Opened at the same ID level as the BeginPopup below, because ImGui finds a popup by its name
    // within the current ID stack.
    host_.openRequestedPopup(importPopup);
    if (ImGui::BeginPopup(importPopup)) {
        ImGui::InputText("File (.wav)", importFields.file, sizeof importFields.file);
        ImGui::InputText("Package", importFields.package, sizeof importFields.package);
        ImGui::InputText("Group", importFields.group, sizeof importFields.group);
        ImGui::InputText("Name", importFields.name, sizeof importFields.name);
        // No EndPopup follows here, so importPopupEnd has to finish the popup as well as draw its
        // end.
        importPopupEnd([this] { return soundImportLine(importFields); });
    }

    // A null or non-sound preview fails the cast and leaves this block out.
    if (auto* sound = dynamic_cast<USound*>(previewSound)) {
        ImGui::Text("%s", displayName(*sound).c_str());
        // Without a duration callback the length is shown as 0.00 s.
        ImGui::Text("%s, %zu bytes, %.2f s", sound->format.c_str(), sound->data.size(),
                    static_cast<double>(host_.soundDuration ? host_.soundDuration(sound) : 0.0f));
        if (ImGui::Button("Play"))
            host_.command("playsound " + sound->pathName());
        ImGui::SameLine();
        if (ImGui::Button("Stop"))
            host_.command("stopsound");
    }

    ImGui::BeginChild("sounds", ImVec2(0, 0), ImGuiChildFlags_Border);
    for (UObject* sound : sounds) {
        // The pointer serves as the ID, so two sounds with the same display name remain separate
        // entries.
        ImGui::PushID(sound);
        const bool picked = ImGui::Selectable(displayName(*sound).c_str(), sound == previewSound,
                                              ImGuiSelectableFlags_AllowDoubleClick);
        registerLastItem("sound:" + sound->name.str());
        if (picked) {
            // The sound is preloaded and the queue flushed before it becomes the preview, so the
            // format and size shown from the next frame on, and a double-click's playsound, come
            // after the load.
            preloadObject(sound);
            flushLoadQueue();
            previewSound = sound;
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                host_.command("playsound " + sound->pathName());
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
}

} // namespace hv::editor
