// The Add Special Brush dialog: poly flags composed from its controls or a preset, added through "csgadd".
#include "editor/builders/BuilderTools.h"

#include <imgui.h>


namespace hv::editor {

// Edits specialBrushSettings in place, so the choices outlive the frame and closing the window;
// nothing reaches the level until the button at the bottom issues its command.
void BuilderTools::addSpecialDialog() {
    if (!showAddSpecialDialog)
        return;
    ImGui::SetNextWindowPos(ImVec2(760, 560), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(340, 300), ImGuiCond_FirstUseEver);
    // Begin clears the flag when the user closes the window and returns false while it is
    // collapsed. ImGui wants End in either case, hence the call before the early return.
    if (!ImGui::Begin("Add Special Brush", &showAddSpecialDialog)) {
        ImGui::End();
        return;
    }
    SpecialSettings& settings = specialBrushSettings;
    // The combo keeps naming the preset last chosen, whatever the controls were changed to since.
    const uint32_t chosen = host_.specialPreset();
    // An index past the end of the list shows an empty preview instead of reading outside it.
    const char* preview = chosen < presets_.size() ? presets_[chosen].name.c_str() : "";
    if (ImGui::BeginCombo("Predefined", preview)) {
        for (size_t i = 0; i < presets_.size(); ++i) {
            if (ImGui::Selectable(presets_[i].name.c_str(), i == host_.specialPreset())) {
                host_.chooseSpecialPreset(static_cast<uint32_t>(i));
                // The whole struct is replaced, so a preset also resets the controls it leaves
                // off. The controls below are drawn afterwards and show the new values in this
                // same frame.
                settings = presets_[i].settings;
            }
        }
        ImGui::EndCombo();
    }

    ImGui::SeparatorText("Masking");
    if (ImGui::RadioButton("Regular", !settings.masked))
        settings.masked = false;
    ImGui::SameLine();
    if (ImGui::RadioButton("Masked", settings.masked))
        settings.masked = true;

    ImGui::SeparatorText("Effects");
    ImGui::Checkbox("Invisible", &settings.invisible);
    ImGui::SameLine();
    ImGui::Checkbox("Zone Portal", &settings.zonePortal);
    ImGui::SameLine();
    ImGui::Checkbox("Transparent", &settings.transparent);

    ImGui::SeparatorText("Solidity");
    // These three share one integer: each button writes its own enumerator into solidity, which
    // makes them exclusive.
    ImGui::RadioButton("Solid", &settings.solidity, SpecialSettings::Solid);
    ImGui::SameLine();
    ImGui::RadioButton("Semi-solid", &settings.solidity, SpecialSettings::SemiSolid);
    ImGui::SameLine();
    ImGui::RadioButton("Non-solid", &settings.solidity, SpecialSettings::NonSolid);

    ImGui::SeparatorText("Visibility");
    if (ImGui::RadioButton("1-Sided", !settings.twoSided))
        settings.twoSided = false;
    ImGui::SameLine();
    if (ImGui::RadioButton("2-Sided", settings.twoSided))
        settings.twoSided = true;

    // Worked out anew each frame from the controls, not taken from the preset. Masked with
    // Semi-solid shows 0x00000022, and the command then carries the same value in decimal, "csgadd
    // 34".
    const uint32_t flags = polyFlagsFromSpecial(settings);
    ImGui::Text("Poly flags 0x%08x", flags);
    if (ImGui::Button("Add Special"))
        host_.command("csgadd " + std::to_string(flags));
    ImGui::End();
}

} // namespace hv::editor
