// The Textures tab: the Package and Group choices, the current texture's commands and the thumbnail grid.
#include "editor/browsers/Browsers.h"

#include "editor/browsers/ContentPackages.h"
#include "editor/browsers/PackageLists.h"
#include "editor/harness/ScriptedInput.h"
#include "editor/level/Document.h"
#include "editor/panels/ObjectNames.h"

#include "package/resources/UTexture.h"
#include "render/gl/GLTextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hv::editor {

namespace {

// An index outside the list stands for no filter and gives "(all)"; an empty entry, for textures
// outside any group, gives "(none)".
std::string groupLabel(const std::vector<std::string>& groups, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(groups.size()))
        return "(all)";
    return groups[static_cast<size_t>(index)].empty() ? "(none)" : groups[static_cast<size_t>(index)];
}

} // namespace

// Counts how many cells of thumbnail plus 8 pixels fit side by side, from 1 to 4096. Thumbnails of
// 64 in a width of 300 give 300 / 72 = 4.17, so 4; a width of 50 gives 0, raised to 1 so that the
// grid still advances.
int32_t thumbnailColumns(float availableWidth, int32_t thumbnailSize) {
    const float cell = static_cast<float>(thumbnailSize) + 8.0f;
    // The quotient is bounded before the conversion: a cell of no width would give no bound.
    const float columns = cell > 0.0f ? std::floor(availableWidth / cell) : 1.0f;
    return columns >= 1.0f ? static_cast<int32_t>(std::min(columns, 4096.0f)) : 1;
}

void Browsers::textureBrowser() {
    std::string chosen;
    // The box reports an empty item and registers as plain "texpackage"; entries get their name
    // after a colon.
    const auto drawn = [this](const std::string& item) {
        registerLastItem(item.empty() ? "texpackage" : "texpackage:" + item);
    };
    // Done before the Group combo and the grid are drawn, so both already work on the newly chosen
    // package in this frame.
    if (packageCombo(texturePackages_, content_.texturePackage, chosen, drawn))
        packageTextures(chosen);
    textureImportDialog();
    if (ImGui::BeginCombo("Group", groupLabel(textureGroups, textureGroup).c_str())) {
        if (ImGui::Selectable("(all)", textureGroup < 0))
            textureGroup = -1;
        for (size_t i = 0; i < textureGroups.size(); ++i) {
            const std::string label = textureGroups[i].empty() ? "(none)" : textureGroups[i];
            // The index is the ID, because a group really named "(none)" would otherwise share its
            // label, and so its ID, with the empty group.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(label.c_str(), textureGroup == static_cast<int32_t>(i)))
                textureGroup = static_cast<int32_t>(i);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (host_.surfaceMode) {
        // A copy read anew on each frame: the checkbox toggles the copy, and only the host's
        // setter passes the change on.
        bool surfaceMode = host_.surfaceMode();
        if (ImGui::Checkbox("Surface mode", &surfaceMode))
            host_.setSurfaceMode(surfaceMode);
    }
    const size_t surfaces = document_.selection().surfaces().size();
    ImGui::Text("%zu surfaces selected", surfaces);
    if (UObject* current = document_.currentTexture()) {
        const std::string path = current->pathName();
        ImGui::Text("Texture: %s", current->name.c_str());
        if (ImGui::Button("Apply to selected surfaces"))
            host_.command("applytexture " + path);
        if (ImGui::Button("Properties..."))
            host_.command("texprops " + path);
        ImGui::SameLine();
        if (ImGui::Button("Select surfaces using it"))
            host_.command("texusers");
    }
    // The count is tested first, so the button is drawn only while a surface is selected.
    if (surfaces > 0 && ImGui::Button("Find texture of selected surface"))
        host_.command("findtexture");
    // AlwaysClamp also limits values typed into the slider, which keeps cells between 40 and 136
    // pixels wide.
    ImGui::SliderInt("Thumbnail", &thumbnailSize, 32, 128, "%d", ImGuiSliderFlags_AlwaysClamp);
    // BeginChild returns false when nothing of the child is visible; the grid is then skipped, but
    // EndChild is still required.
    if (ImGui::BeginChild("textures"))
        thumbnailGrid();
    ImGui::EndChild();
}

// Lays out one cell for each texture that passes the group filter, wrapping after the computed
// number of columns. Clicks take effect during the walk: one makes the texture current, a
// double-click also asks for its properties.
void Browsers::thumbnailGrid() {
    const int32_t columns = thumbnailColumns(ImGui::GetContentRegionAvail().x, thumbnailSize);
    // An index that no longer fits the group list filters nothing, which agrees with the "(all)"
    // that groupLabel shows for it.
    const bool groupChosen = textureGroup >= 0 && textureGroup < static_cast<int32_t>(textureGroups.size());
    const auto size = static_cast<float>(thumbnailSize);
    int32_t inRow = 0;
    for (UObject* texture : textures) {
        if (groupChosen && groupPath(*texture) != textureGroups[static_cast<size_t>(textureGroup)])
            continue;
        auto* resource = dynamic_cast<UTexture*>(texture);
        GLTextureEntry* entry = resource ? thumbnails_.textureFor(resource) : nullptr;
        // Read once, before a click can change the current texture, so that the push and pop of
        // the colour stay paired and the scroll below concerns the texture that was current when
        // the cell began.
        const bool wasCurrent = texture == document_.currentTexture();
        ImGui::PushID(texture);
        ImGui::BeginGroup();
        if (wasCurrent)
            ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.9f, 0.7f, 0.1f, 1.0f));
        // A texture without a GL entry gets a "?" button instead, so it can still be chosen and
        // opened.
        const bool clicked =
            entry ? ImGui::ImageButton("thumb",
                                       reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(entry->name)),
                                       ImVec2(size, size), ImVec2(0, 0), ImVec2(1, 1), ImVec4(0, 0, 0, 0),
                                       ImVec4(1, 1, 1, 1))
                  : ImGui::Button("?", ImVec2(size, size));
        if (wasCurrent)
            ImGui::PopStyleColor();
        registerLastItem("texture:" + texture->name.str());
        if (clicked)
            document_.setCurrentTexture(texture);
        if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
            host_.command("texprops " + texture->pathName());
        // The request is cleared only when the current texture's cell is drawn. If the group
        // filter hides that cell, the flag stays set until a later frame shows it.
        if (wasCurrent && revealCurrentTexture) {
            ImGui::SetScrollHereY(0.5f);
            revealCurrentTexture = false;
        }
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s %ux%u", texture->name.c_str(),
                              entry ? static_cast<unsigned>(entry->width) : 0u,
                              entry ? static_cast<unsigned>(entry->height) : 0u);
        // The group makes the cell a single item, so the SameLine below places the next cell
        // beside the whole of it.
        ImGui::EndGroup();
        ImGui::PopID();
        // SameLine follows every cell but the last of a row: with three columns, after the first
        // and second, while the third resets the count. Filtered textures never get here and leave
        // no gaps.
        if (++inRow < columns) {
            ImGui::SameLine();
        } else {
            inRow = 0;
        }
    }
}

} // namespace hv::editor
