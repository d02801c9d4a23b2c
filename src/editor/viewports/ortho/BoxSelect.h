#pragma once

#include <imgui.h>

#include <vector>

namespace hv {
class UObject;
} // namespace hv

namespace hv::editor {

class Document;
class Viewports;
struct OrthoView;

// A release this close to the start on both axes is a click, not a box.
bool isBoxClick(const ImVec2& start, const ImVec2& end);

// What a box from `start` to `end` (screen pixels) in the view's pane selects: the visible actors the Z
// clip keeps inside it, followed by the old selection when `ctrl` is held.
std::vector<UObject*> boxSelection(const Document& document, const Viewports& viewports,
                                   const OrthoView& view, const ImVec2& origin, const ImVec2& size,
                                   const ImVec2& start, const ImVec2& end, bool ctrl);

} // namespace hv::editor
