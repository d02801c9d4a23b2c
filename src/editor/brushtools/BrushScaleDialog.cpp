// The Brush Scale window: the edited brush's scale by numbers, applied as one "brush scale" line.
#include "editor/brushtools/BrushTools.h"

#include <imgui.h>

#include <cstdio>

namespace hv::editor {

// Shows three editable scale values and turns them into command text on Apply. The values live in
// scaleDialogValues_ between frames and reach the brush only through host_.command.
std::string brushScaleLine(const std::array<float, 3>& values) {
    char line[128];
    // %g keeps six significant digits and drops trailing zeros: 1, 0.5 and 2 give "brush scale 1
    // 0.5 2".
    std::snprintf(line, sizeof line, "brush scale %g %g %g", static_cast<double>(values[0]),
                  static_cast<double>(values[1]), static_cast<double>(values[2]));
    return line;
}

void BrushTools::brushScaleDialog() {
    if (!scaleDialogOpen_)
        return;
    if (ImGui::Begin("Brush Scale", &scaleDialogOpen_, ImGuiWindowFlags_AlwaysAutoResize)) {
        const char* const axes[] = {"X", "Y", "Z"};
        for (size_t axis = 0; axis < scaleDialogValues_.size(); ++axis)
            ImGui::InputFloat(axes[axis], &scaleDialogValues_[axis], 0.25f, 1.0f, "%.3f");
        if (ImGui::Button("Apply"))
            host_.command(brushScaleLine(scaleDialogValues_));
        ImGui::SameLine();
        if (ImGui::Button("Reset")) {
            host_.command("brush reset scale");
            // The fields do not follow the brush, so they are set to 1 here to match the reset.
            scaleDialogValues_ = {1.0f, 1.0f, 1.0f};
        }
        ImGui::SameLine();
        if (ImGui::Button("Close"))
            scaleDialogOpen_ = false;
    }
    // ImGui needs End after every Begin, even one that returned false.
    ImGui::End();
}

} // namespace hv::editor
