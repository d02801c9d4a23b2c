// The Textures tab's tool row: the Import Texture and New Texture popups, which only leave a content
// command for the next frame, and the package's Save button; the paint panel ends it.
#include "editor/browsers/Browsers.h"

#include "editor/browsers/ContentPackages.h"
#include "editor/level/Document.h"

#include "core/UClass.h"
#include "core/UObject.h"

#include <cstdio>
#include <string>

namespace hv::editor {

namespace {

constexpr const char* importPopup = "Import Texture";
constexpr const char* newPopup = "New Texture";

// The value edited is an index into textureSizes, not a size in texels. An index outside the table
// previews as "?" and is kept until an entry is picked.
void sizeCombo(const char* label, int32_t& index) {
    const bool known = index >= 0 && static_cast<size_t>(index) < textureSizes.size();
    const std::string preview = known ? std::to_string(textureSizes[static_cast<size_t>(index)]) : "?";
    if (ImGui::BeginCombo(label, preview.c_str())) {
        for (size_t i = 0; i < textureSizes.size(); ++i) {
            if (ImGui::Selectable(std::to_string(textureSizes[i]).c_str(), static_cast<int32_t>(i) == index))
                index = static_cast<int32_t>(i);
        }
        ImGui::EndCombo();
    }
}

} // namespace

// Both popups edit the same importFields, so a group or name typed in one appears in the other.
// The buttons only request a popup; the popups themselves are handled further down on each draw.
void Browsers::textureImportDialog() {
    if (ImGui::Button("Import...")) {
        // Refilled on the click, before the popup is requested, so the package field follows the
        // package shown in the tab.
        refillImportPackage(importFields, content_.texturePackage);
        host_.requestPopup(importPopup);
    }
    registerLastItem("teximport");
    ImGui::SameLine();
    if (ImGui::Button("New...")) {
        refillImportPackage(importFields, content_.texturePackage);
        host_.requestPopup(newPopup);
    }
    registerLastItem("texnew");
    savePackageButton(content_.texturePackage);

    // Opening and BeginPopup stay at the same ID level, since ImGui looks a popup up by name
    // within the current ID stack.
    host_.openRequestedPopup(importPopup);
    if (ImGui::BeginPopup(importPopup)) {
        ImGui::InputText("File (.pcx/.bmp)", importFields.file, sizeof importFields.file);
        ImGui::InputText("Package", importFields.package, sizeof importFields.package);
        ImGui::InputText("Group", importFields.group, sizeof importFields.group);
        ImGui::InputText("Name", importFields.name, sizeof importFields.name);
        ImGui::Checkbox("Generate mipmaps", &importFields.mipmaps);
        ImGui::SameLine();
        ImGui::Checkbox("Masked", &importFields.masked);
        ImGui::InputText("Detail texture", importFields.detail, sizeof importFields.detail);
        // The button exists only while there is a current texture. Its path is cut to the field's
        // size if it is longer.
        if (UObject* current = document_.currentTexture(); current && ImGui::Button("Use current as detail"))
            std::snprintf(importFields.detail, sizeof importFields.detail, "%s", current->pathName().c_str());
        // The line is built through a callback from the fields as they stand when importPopupEnd
        // asks for it. That call also has to end the popup, as no EndPopup follows.
        importPopupEnd([this] { return textureImportLine(importFields); });
    }

    host_.openRequestedPopup(newPopup);
    if (ImGui::BeginPopup(newPopup)) {
        // The classes are listed when the popup is first drawn and then kept; while the list stays
        // empty, each draw tries again.
        if (importFields.textureClasses.empty())
            listTextureClasses(importFields);
        ImGui::InputText("Package", importFields.package, sizeof importFields.package);
        ImGui::InputText("Group", importFields.group, sizeof importFields.group);
        ImGui::InputText("Name", importFields.name, sizeof importFields.name);
        registerLastItem("texnewname");
        const auto& classes = importFields.textureClasses;
        // A copy, so a pick inside the loop does not alter the comparison for the remaining
        // entries; the new choice is highlighted on the next draw.
        const int32_t chosen = importFields.textureClassIndex;
        // Checked before indexing, so an index outside the list shows "(choose)" instead of
        // reading past the end.
        const bool known = chosen >= 0 && static_cast<size_t>(chosen) < classes.size();
        if (ImGui::BeginCombo("Class",
                              known ? classes[static_cast<size_t>(chosen)]->name.c_str() : "(choose)")) {
            for (size_t i = 0; i < classes.size(); ++i) {
                // Classes are shown by bare name, so the index keeps two of the same name apart.
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Selectable(classes[i]->name.c_str(), static_cast<int32_t>(i) == chosen))
                    importFields.textureClassIndex = static_cast<int32_t>(i);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        sizeCombo("Width", importFields.newTextureWidth);
        sizeCombo("Height", importFields.newTextureHeight);
        // The result is held back so that the button is registered at once, while it is still the
        // last item, and on every frame rather than only when clicked.
        const bool create = ImGui::Button("Create");
        registerLastItem("texnewcreate");
        if (create) {
            // An empty line defers nothing and leaves the popup open with its fields, so the entry
            // can be completed and Create pressed again.
            if (std::string line = textureNewLine(importFields); !line.empty()) {
                // Deferred rather than run here, so the command does not change textures or
                // packages while the tab is still being drawn.
                host_.defer(std::move(line));
                ImGui::CloseCurrentPopup();
            }
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel"))
            ImGui::CloseCurrentPopup();
        // Belongs inside the if: ImGui allows EndPopup only after a BeginPopup that returned true.
        ImGui::EndPopup();
    }
    // Drawn on each call, whether or not a popup is open; it returns at once when the current
    // texture cannot be painted.
    proceduralPaint();
}

} // namespace hv::editor
