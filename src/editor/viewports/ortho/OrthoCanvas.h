#pragma once

#include <imgui.h>

namespace hv {
class UObject;
} // namespace hv

namespace hv::editor {

class Document;
class Viewports;
struct OrthoView;

// The grid spacing in world units: 128, doubled until it is at least 12 pixels apart.
float orthoGridStep(float zoom);
// Lines on 0 and on multiples of eight steps stand out.
bool isMajorGridLine(float coordinate, float step);
// The grid of the view across the canvas, in the major and minor colours.
void drawOrthoGrid(ImDrawList* drawList, const OrthoView& view, const ImVec2& origin, const ImVec2& size);

// Both ends beyond one side of the canvas (strictly): the segment cannot cross it.
inline bool segmentOffCanvas(const ImVec2& a, const ImVec2& b, const ImVec2& origin, const ImVec2& max) {
    return (a.x < origin.x && b.x < origin.x) || (a.x > max.x && b.x > max.x) ||
           (a.y < origin.y && b.y < origin.y) || (a.y > max.y && b.y > max.y);
}
// Inside the canvas, its border included.
bool onCanvas(const ImVec2& p, const ImVec2& origin, const ImVec2& max);

// The actor whose Location lies nearest the mouse, under 8 pixels, among those the view does not clip;
// the first of equals. Null when none is that near.
UObject* nearestOrthoActor(const Document& document, const Viewports& viewports, const OrthoView& view,
                           const ImVec2& mouse, const ImVec2& origin, const ImVec2& size);

} // namespace hv::editor
