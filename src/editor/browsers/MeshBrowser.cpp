// The Meshes tab: the package, the Import Mesh popup, the viewer's View button and the mesh list.
#include "editor/browsers/Browsers.h"

#include "editor/browsers/ContentPackages.h"
#include "editor/browsers/PackageLists.h"
#include "editor/panels/ObjectNames.h"

#include "core/UObject.h"

#include <cstdio>

namespace hv::editor {

namespace {

constexpr const char* importPopup = "Import Mesh";

} // namespace

void Browsers::meshBrowser() {
    // The files are listed only while the list is empty, so a directory without packages is asked
    // again on each draw.
    if (meshPackages.empty())
        meshPackages = packageFileList("System", ".q");
    std::string chosen;
    // The choice goes into a local and is applied after the combo returns, because
    // browseMeshPackage changes the list and the shown name the combo was given.
    if (packageCombo(meshPackages, content_.meshPackage, chosen,
                     [this](const std::string& item) { registerLastItem("meshpackage:" + item); }))
        browseMeshPackage(chosen);
    if (ImGui::Button("Import...")) {
        // Each press refills the package field from the shown package; the other fields keep their
        // last text.
        std::snprintf(importFields.package, sizeof importFields.package, "%s",
                      content_.meshPackage.empty() ? "MyMeshes" : content_.meshPackage.c_str());
        host_.requestPopup(importPopup);
    }
    registerLastItem("meshimport");
    savePackageButton(content_.meshPackage);
    if (viewer.mesh) {
        ImGui::SameLine();
        // Only shows the window again: the sequence and pose stay, unlike a pick from the list,
        // which resets them.
        if (ImGui::Button("View"))
            viewer.shown = true;
        registerLastItem("meshviewbutton");
    }

    // ImGui derives a popup's id from the current id stack, so opening it and BeginPopup must
    // happen at the same level.
    host_.openRequestedPopup(importPopup);
    if (ImGui::BeginPopup(importPopup)) {
        ImGui::InputText("Name", importFields.name, sizeof importFields.name);
        ImGui::InputText("Package", importFields.package, sizeof importFields.package);
        ImGui::InputText("Anim file (_a.3d)", importFields.file, sizeof importFields.file);
        ImGui::InputText("Data file (_d.3d)", importFields.dataFile, sizeof importFields.dataFile);
        ImGui::Checkbox("Level of detail", &importFields.levelOfDetail);
        ImGui::InputFloat3("Scale", importFields.scale.data(), "%.3f");
        importPopupEnd([this] { return meshImportLine(importFields); });
    }

    ImGui::BeginChild("meshes", ImVec2(0, 0), ImGuiChildFlags_Border);
    for (UObject* mesh : meshes) {
        // The pointer as id keeps meshes with equal display names apart.
        ImGui::PushID(mesh);
        // The result is kept so that the row is registered while it is still ImGui's last item.
        const bool picked = ImGui::Selectable(displayName(*mesh).c_str(), mesh == viewer.mesh);
        registerLastItem("mesh:" + mesh->name.str());
        if (picked)
            openMeshViewer(mesh);
        ImGui::PopID();
    }
    ImGui::EndChild();
}

} // namespace hv::editor
