// The controls of the component edit mode: the Edit Mode submenu, the perspective pane's toolbar and the
// mode keys. Each issues a command line.
#include "editor/brushtools/BrushTools.h"
#include "editor/brushtools/EditModeTables.h"
#include "editor/commands/CommandText.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace hv::editor {

namespace {

// Serves both toolbar rows: the four edit modes, and the gizmo modes at positions 1 to 4 of their
// tables, where position 0 gets no button.
constexpr size_t modeCount = 4;
constexpr float buttonGap = 2.0f;
constexpr float toolbarMargin = 6.0f;
// Below the pane's own status line.
constexpr float toolbarTop = 24.0f;
constexpr ImVec4 selectionTextColour{1.0f, 0.9f, 0.5f, 1.0f};
constexpr ImVec4 hintTextColour{1.0f, 1.0f, 1.0f, 0.75f};

std::string fullLabel(unsigned glyph, const char* name, const char* key) {
    return iconLabel(iconGlyph(glyph).c_str(), name) + " " + key;
}

// Adds up text, padding on both sides and 2 pixels of spacing per button. That spacing repeats the
// value of buttonGap and has to change with it; it is also counted after the last button, so the
// result is slightly generous.
float rowWidth(const std::string (&labels)[modeCount]) {
    const ImGuiStyle& style = ImGui::GetStyle();
    float width = 0.0f;
    for (const std::string& label : labels)
        width += ImGui::CalcTextSize(label.c_str()).x + style.FramePadding.x * 2.0f + 2.0f;
    return width;
}

// One button of a row, in the active colour when it shows the current mode; true when clicked.
bool modeButton(const std::string& label, bool current) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // The pushed colour has to be popped before returning, or it would tint the widgets that
    // follow.
    ImGui::PushStyleColor(ImGuiCol_Button, style.Colors[current ? ImGuiCol_ButtonActive : ImGuiCol_FrameBg]);
    const bool clicked = ImGui::Button(label.c_str());
    ImGui::PopStyleColor();
    return clicked;
}

struct ModeKey {
    ImGuiKey key;
    const char* line;
};

// The keys shown in menu and toolbar come from editModeKeys and gizmoModeKeys, or from the "X"
// written in the menu, not from here. A key changed in this table has to be changed there too.
constexpr ModeKey modeKeys[] = {
    {ImGuiKey_1, "editmode object"}, {ImGuiKey_2, "editmode vertex"}, {ImGuiKey_3, "editmode edge"},
    {ImGuiKey_4, "editmode face"},   {ImGuiKey_G, "gizmo move"},      {ImGuiKey_R, "gizmo rotate"},
    {ImGuiKey_T, "gizmo scale"},     {ImGuiKey_X, "gizmo extrude"},
};

} // namespace

void BrushTools::editModeMenu() {
    const auto current = static_cast<size_t>(editMode_);
    const std::string title = iconLabel(iconGlyph(editModeGlyphs[current]).c_str(), "Edit Mode");
    // EndMenu belongs to an open menu alone, so a closed one returns before it.
    if (!ImGui::BeginMenu(title.c_str()))
        return;
    for (size_t m = 0; m < modeCount; ++m) {
        const std::string label = iconLabel(iconGlyph(editModeGlyphs[m]).c_str(), editModeNames[m]);
        if (ImGui::MenuItem(label.c_str(), editModeKeys[m], m == current))
            host_.command("editmode " + toLower(editModeNames[m]));
    }
    ImGui::Separator();
    const std::string extrude = iconLabel(iconGlyph(gizmoModeGlyphs[4]).c_str(), "Extrude Selected Faces");
    // Switches the gizmo to Extrude and moves no face yet; that takes a drag. It is enabled in
    // face mode with a selection, as gizmoCommand refuses the word in other modes.
    if (ImGui::MenuItem(extrude.c_str(), "X", false,
                        editMode_ == EditMode::Face && !componentSelection_.empty()))
        host_.command("gizmo extrude");
    ImGui::EndMenu();
}

// Draws two rows of buttons and a status text as one group, and returns whether the mouse is over
// that group.
bool BrushTools::editModeToolbar(const ImVec2& paneOrigin, float paneWidth) {
    std::string modeLabels[modeCount];
    std::string gizmoLabels[modeCount];
    for (size_t m = 0; m < modeCount; ++m) {
        modeLabels[m] = fullLabel(editModeGlyphs[m], editModeNames[m], editModeKeys[m]);
        gizmoLabels[m] = fullLabel(gizmoModeGlyphs[m + 1], gizmoModeNames[m + 1], gizmoModeKeys[m + 1]);
    }
    // The wider row decides for both, so they change to icons together.
    if (std::max(rowWidth(modeLabels), rowWidth(gizmoLabels)) > paneWidth - 2.0f * toolbarMargin)
        for (size_t m = 0; m < modeCount; ++m) {
            // ImGui hides the text after "##" but uses it for the widget's identity, so icon
            // buttons stay distinct even where two glyphs are the same.
            modeLabels[m] = iconGlyph(editModeGlyphs[m]) + "##mode" + editModeNames[m];
            gizmoLabels[m] = iconGlyph(gizmoModeGlyphs[m + 1]) + "##gizmo" + gizmoModeNames[m + 1];
        }

    ImGui::SetCursorScreenPos(ImVec2(paneOrigin.x + toolbarMargin, paneOrigin.y + toolbarTop));
    ImGui::BeginGroup();
    for (size_t m = 0; m < modeCount; ++m) {
        if (m > 0)
            ImGui::SameLine(0.0f, buttonGap);
        if (modeButton(modeLabels[m], static_cast<size_t>(editMode_) == m))
            host_.command("editmode " + toLower(editModeNames[m]));
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s mode (%s)", editModeNames[m], editModeKeys[m]);
    }
    for (size_t m = 0; m < modeCount; ++m) {
        const size_t g = m + 1;
        if (m > 0)
            ImGui::SameLine(0.0f, buttonGap);
        const bool needsFace = g == static_cast<size_t>(GizmoMode::Extrude) && editMode_ != EditMode::Face;
        // Called whether or not the button is disabled, so that the EndDisabled below has its
        // partner in each round.
        ImGui::BeginDisabled(needsFace);
        if (modeButton(gizmoLabels[m], static_cast<size_t>(gizmoMode_) == g))
            host_.command("gizmo " + toLower(gizmoModeNames[g]));
        ImGui::EndDisabled();
        // A disabled item normally doesn't count as hovered. The flag lets the tooltip explain why
        // the extrude button can't be used.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s (%s)%s", gizmoModeNames[g], gizmoModeKeys[g],
                              needsFace ? ", needs face mode" : "");
    }
    const auto current = static_cast<size_t>(editMode_);
    if (editMode_ != EditMode::Object && !componentSelection_.empty()) {
        const size_t count = componentSelection_.size();
        const std::string text = iconGlyph(editModeGlyphs[current]) + "  " + std::to_string(count) + " " +
                                 toLower(editModeNames[current]) + (count == 1 ? "" : "s") +
                                 " selected, Esc to clear";
        ImGui::TextColored(selectionTextColour, "%s", text.c_str());
    } else {
        ImGui::TextColored(hintTextColour, "%s", editModeHints[current]);
    }
    ImGui::EndGroup();
    // After EndGroup the last item is the whole group, so its rectangle takes in the gaps between
    // the buttons and the text as well.
    return ImGui::IsMouseHoveringRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), true);
}

void BrushTools::editModeShortcuts(bool popupOpen) {
    const ImGuiIO& io = ImGui::GetIO();
    // Leaves the keys alone while text is typed or Ctrl or Alt is held. Shift isn't tested, so a
    // shifted key still works.
    if (io.WantTextInput || io.KeyCtrl || io.KeyAlt)
        return;
    for (const ModeKey& key : modeKeys)
        if (ImGui::IsKeyPressed(key.key, false))
            host_.command(key.line);
    // With a popup open, Escape is left to the popup, though the mode keys above still work.
    if (popupOpen || !ImGui::IsKeyPressed(ImGuiKey_Escape, false))
        return;
    // Escape works in two steps: the first press clears the selection, the next one returns to
    // object mode.
    if (componentSelection_.empty())
        host_.command("editmode object");
    else
        componentSelection_.clear();
}

} // namespace hv::editor
