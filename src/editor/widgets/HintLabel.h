#pragma once

#include <imgui.h>

#include <cstdint>
#include <string>

namespace hv::editor {

// A live value for the labels beside the mouse: rounded to the nearest tenth (halves away from zero) and
// printed with "%g", so 12.34 reads 12.3 and 2.0 reads 2.
std::string formatTenth(float value);

// A rotator component in degrees to the nearest tenth with the degree sign: the low 16 bits count as a
// signed turn, so 49152 reads -90°.
std::string formatDegrees(int32_t value);

// The text centred on the point over a dark rounded box: the overlays' lengths and coordinates.
void drawCenteredLabel(ImDrawList* drawList, const ImVec2& centre, const std::string& text);

// The text in a rounded box 20 pixels right of and below the mouse, above every window: the gizmos and the
// orthographic brush editing show what a drag does with it.
void drawHintLabel(const std::string& text);

} // namespace hv::editor
