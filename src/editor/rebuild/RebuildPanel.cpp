/*
 * Draws an ImGui window whose controls edit the caller's BspOptions and the panel's own two
 * fields, and whose buttons pass text lines to the command callback. No rebuilding happens here.
 * The geometry and BSP lines carry no settings, so those choices travel through the options
 * object, while the lighting and path choices are written into the line by lightLine and
 * pathsBuildLine. What the callback returns is ignored throughout.
 */
#include "editor/rebuild/RebuildPanel.h"

#include <imgui.h>

namespace hv::editor {

namespace {

constexpr float panelWidth = 360.0f;

// The first section passes false, so no rule is drawn at the very top of the window.
void section(const char* title, bool separated = true) {
    if (separated)
        ImGui::Separator();
    ImGui::TextUnformatted(title);
}

} // namespace

std::string lightLine(bool selectedOnly) {
    return selectedOnly ? "light selected" : "light";
}

std::string pathsBuildLine(int32_t quality) {
    return "paths build " + std::to_string(quality);
}

void RebuildPanel::draw(bool& open, BspOptions& options, const Command& command) {
    if (!open)
        return;
    // A height of 0 fits the contents.
    ImGui::SetNextWindowSize(ImVec2(panelWidth, 0.0f), ImGuiCond_Appearing);
    // Begin gives false when the window is collapsed or clipped; ImGui still wants the matching
    // End, hence the call before the early return.
    if (!ImGui::Begin("Rebuild", &open)) {
        ImGui::End();
        return;
    }
    section("Geometry", false);
    ImGui::Checkbox("Auto BSP", &options.bsp);
    if (ImGui::Button("Rebuild geometry"))
        command("rebuild");

    section("BSP");
    ImGui::RadioButton("Lame", &options.mode, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Good", &options.mode, 1);
    ImGui::SameLine();
    ImGui::RadioButton("Optimal", &options.mode, 2);
    ImGui::SliderInt("Balance", &options.balance, 0, 100, "%d");
    ImGui::Checkbox("Build visibility zones", &options.zones);
    ImGui::Checkbox("Optimize geometry", &options.optimize);
    if (ImGui::Button("Rebuild BSP"))
        command("rebuildbsp");

    section("Lighting");
    ImGui::Checkbox("Selected lights only", &lightSelectedOnly);
    if (ImGui::Button("Rebuild lighting"))
        command(lightLine(lightSelectedOnly));

    section("Paths");
    if (ImGui::Button("Define paths"))
        command("paths define");
    ImGui::SameLine();
    ImGui::RadioButton("Low", &pathsQuality, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Medium", &pathsQuality, 1);
    ImGui::SameLine();
    ImGui::RadioButton("High", &pathsQuality, 2);
    // With the starting quality of 1 this sends "paths build 1".
    if (ImGui::Button("Build paths"))
        command(pathsBuildLine(pathsQuality));
    ImGui::SameLine();
    if (ImGui::Button("Remove paths"))
        command("paths remove");
    ImGui::SameLine();
    if (ImGui::Button("Show"))
        command("paths show");
    ImGui::SameLine();
    if (ImGui::Button("Hide"))
        command("paths hide");

    ImGui::Separator();
    if (ImGui::Button("Rebuild all"))
        rebuildAll(command, lightSelectedOnly);
    ImGui::End();
}

// Neither "rebuildbsp" nor "paths build" is sent, so the quality chosen in the panel plays no part
// here.
void rebuildAll(const std::function<bool(const std::string& line)>& command, bool selectedLightsOnly) {
    command("rebuild");
    command(lightLine(selectedLightsOnly));
    command("paths define");
}

} // namespace hv::editor
