// The 2D Shape Editor window: its toolbar issues "shape" lines; the canvas is its last item.
#include "editor/builders/BuilderTools.h"
#include "editor/builders/BuilderWidgets.h"

#include <imgui.h>

namespace hv::editor {

namespace {

// A shapeGrid outside this list still shows as the combo's preview text, but no row is marked as
// chosen.
constexpr int32_t gridChoices[] = {4, 8, 16, 32, 64};

// An integer setting typed in without step buttons.
void settingInput(const char* label, int32_t& value, float width) {
    // The width applies to the next item only, so it has to be set directly before the input.
    ImGui::SetNextItemWidth(width);
    // A step of 0 hides the buttons, which leaves the fast step of 100 without effect. Nothing
    // limits the typed number, so zero and negative values go into the commands as they stand.
    ImGui::InputInt(label, &value, 0, 100);
}

} // namespace

// Draws the window and acts on its clicks in the same call, so it has to run every frame while the
// window is open. Most buttons send one line through host_; Split Side and Delete go through
// splitShapeSides and deleteShapeVertices, which send one line per selected point.
void BuilderTools::shapeEditorWindow() {
    if (!showShapeEditor)
        return;
    // FirstUseEver applies these only when ImGui has no saved placement for the window, so the
    // user's own position and size are kept.
    ImGui::SetNextWindowPos(ImVec2(300, 90), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(720, 560), ImGuiCond_FirstUseEver);
    // The hidden identifier keeps one window whatever file it names.
    const std::string title =
        (shapeFilePath.empty() ? std::string("2D Shape Editor") : "2D Shape Editor - [" + shapeFilePath + "]") +
        "###shapeEditor";
    // Begin clears showShapeEditor when the close button is pressed, and the next call then
    // returns at the top. End must be called even when Begin returns false for a collapsed or
    // hidden window.
    if (!ImGui::Begin(title.c_str(), &showShapeEditor, ImGuiWindowFlags_NoScrollWithMouse)) {
        ImGui::End();
        return;
    }
    const auto command = [this](const std::string& line) { host_.command(line); };

    if (ImGui::Button("New"))
        command("shape new");
    ImGui::SameLine();
    if (ImGui::Button("New Shape"))
        command("shape addshape");
    ImGui::SameLine();
    if (ImGui::Button("Flip H"))
        command("shape flip h");
    ImGui::SameLine();
    if (ImGui::Button("Flip V"))
        command("shape flip v");
    ImGui::SameLine();
    // The condition is an argument rather than an if around the pair, so EndDisabled below always
    // has its match, even if a click changes the selection in between.
    ImGui::BeginDisabled(shapeSelection.empty());
    if (ImGui::Button("Split Side"))
        splitShapeSides();
    ImGui::SameLine();
    if (ImGui::Button("Delete"))
        deleteShapeVertices();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::SetNextItemWidth(70);
    // EndCombo may only be called when BeginCombo returned true, so it stays inside this block.
    if (ImGui::BeginCombo("Grid", std::to_string(shapeGrid).c_str())) {
        for (int32_t choice : gridChoices)
            if (ImGui::Selectable(std::to_string(choice).c_str(), choice == shapeGrid))
                command("shape grid " + std::to_string(choice));
        ImGui::EndCombo();
    }

    // With no SameLine before it, this item starts the second row of the toolbar. Open and Save
    // ignore a click while the path is empty.
    pathField("##shapeFile", shapeFilePath, 260);
    ImGui::SameLine();
    if (ImGui::Button("Open") && !shapeFilePath.empty())
        command("shape load " + shapeFilePath);
    ImGui::SameLine();
    if (ImGui::Button("Save") && !shapeFilePath.empty())
        command("shape save " + shapeFilePath);

    if (ImGui::Button("Sheet"))
        command("shape sheet");
    ImGui::SameLine();
    // Text after "##" is not drawn but still counts towards the ImGui identifier, so the two
    // unlabelled depth inputs need different names.
    settingInput("##extrudeDepth", shapeExtrudeDepth, 60);
    ImGui::SameLine();
    if (ImGui::Button("Extrude"))
        command("shape extrude " + std::to_string(shapeExtrudeDepth));
    ImGui::SameLine();
    settingInput("##pointDepth", shapePointDepth, 60);
    ImGui::SameLine();
    if (ImGui::Button("Extrude to Point"))
        command("shape extrudepoint " + std::to_string(shapePointDepth));

    settingInput("Depth##bevel", shapeBevelDepth, 60);
    ImGui::SameLine();
    settingInput("Cap##bevel", shapeBevelCap, 60);
    ImGui::SameLine();
    // A depth of 32 and a cap of 16 send "shape bevel 32 16"; the order of the numbers is part of
    // the command.
    if (ImGui::Button("Extrude to Bevel"))
        command("shape bevel " + std::to_string(shapeBevelDepth) + " " + std::to_string(shapeBevelCap));
    ImGui::SameLine();
    settingInput("Per 360##revolve", shapeRevolvePer360, 50);
    ImGui::SameLine();
    settingInput("Sides##revolve", shapeRevolveSides, 50);
    ImGui::SameLine();
    if (ImGui::Button("Revolve"))
        command("shape revolve " + std::to_string(shapeRevolvePer360) + " " + std::to_string(shapeRevolveSides));

    shapeCanvas();
    ImGui::End();
}

} // namespace hv::editor
