/*
 * Turns values into short readouts and draws text on dark rounded boxes. Both formatters pass ten
 * times their value to printTenth, which rounds to a whole number and divides back. Both label
 * functions measure the text first to size the box, and add the box before the text because a draw
 * list paints in the order of its calls.
 */
#include "editor/widgets/HintLabel.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

namespace hv::editor {

namespace {

// std::round rounds halves away from zero, which the readouts rely on (-0.05 reads -0.1).
std::string printTenth(double tenths) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(tenths) / 10.0);
    return text;
}

} // namespace

// The product is rounded in float before widening: 0.35 is stored slightly low, yet times ten it
// becomes 3.5 and reads 0.4.
std::string formatTenth(float value) {
    return printTenth(static_cast<double>(value * 10.0f));
}

std::string formatDegrees(int32_t value) {
    // Dropping the high bits removes full turns: 81920 becomes 16384 and reads 90, while 32768
    // becomes -32768 and reads -180.
    const auto turn = static_cast<int16_t>(static_cast<uint16_t>(value));
    return printTenth(static_cast<double>(static_cast<float>(turn) * 360.0f / 65536.0f * 10.0f)) + "\xC2\xB0";
}

void drawCenteredLabel(ImDrawList* drawList, const ImVec2& centre, const std::string& text) {
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    const ImVec2 corner{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f};
    drawList->AddRectFilled({corner.x - 3.0f, corner.y - 1.0f},
                            {corner.x + size.x + 3.0f, corner.y + size.y + 1.0f}, IM_COL32(0, 0, 0, 170),
                            3.0f);
    drawList->AddText(corner, IM_COL32(255, 230, 120, 255), text.c_str());
}

void drawHintLabel(const std::string& text) {
    ImDrawList* drawList = ImGui::GetForegroundDrawList();
    const ImVec2 mouse = ImGui::GetMousePos();
    const ImVec2 corner{mouse.x + 20.0f, mouse.y + 20.0f};
    const ImVec2 textSize = ImGui::CalcTextSize(text.c_str());
    const ImVec2 boxMin{corner.x - 5.0f, corner.y - 3.0f};
    const ImVec2 boxMax{corner.x + textSize.x + 5.0f, corner.y + textSize.y + 3.0f};
    drawList->AddRectFilled(boxMin, boxMax, IM_COL32(20, 20, 24, 230), 4.0f);
    drawList->AddRect(boxMin, boxMax, IM_COL32(255, 170, 40, 255), 4.0f, 0, 1.0f);
    drawList->AddText(corner, IM_COL32(255, 255, 255, 255), text.c_str());
}

} // namespace hv::editor
