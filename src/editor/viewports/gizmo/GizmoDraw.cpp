/*
 * Paints one frame of the gizmo into the draw list given to beginFrame, using the projected
 * centre, axes and handle lengths already worked out in the Frame; it changes no gizmo state. For
 * each axis the ring is drawn first, then the arrow and the box, which run along the same line
 * from the centre. The ring facing the camera comes last and so lies on top.
 */
#include "editor/viewports/gizmo/GizmoFrame.h"

#include <cmath>

namespace hv::editor::gizmo {

namespace {

constexpr ImU32 axisColours[3] = {IM_COL32(230, 60, 60, 255), IM_COL32(80, 200, 80, 255),
                                  IM_COL32(70, 110, 240, 255)};
constexpr ImU32 screenColour = IM_COL32(230, 230, 230, 220);
constexpr ImU32 highlightColour = IM_COL32(255, 210, 40, 255);

void drawArrowHead(ImDrawList* drawList, const ImVec2& from, const ImVec2& tip, ImU32 colour) {
    const float dx = tip.x - from.x;
    const float dy = tip.y - from.y;
    const float length = std::hypot(dx, dy);
    // An axis seen nearly end-on has no usable direction on the screen, and a length of zero would
    // break the division below.
    if (length < 1.0f)
        return;
    const ImVec2 d{dx / length, dy / length};
    // A quarter turn of d, 5 pixels long: the head's base is 10 pixels wide and its point lies 10
    // pixels beyond the tip.
    const ImVec2 side{-d.y * 5.0f, d.x * 5.0f};
    drawList->AddTriangleFilled({tip.x + d.x * 10.0f, tip.y + d.y * 10.0f}, {tip.x + side.x, tip.y + side.y},
                                {tip.x - side.x, tip.y - side.y}, colour);
}

void drawRing(ImDrawList* drawList, const Gizmo::Frame& frame, const Vector& axis, ImU32 colour) {
    forEachRingSegment(frame, axis,
                       [&](const ImVec2& from, const ImVec2& to) { drawList->AddLine(from, to, colour, 2.0f); });
}

} // namespace

void Gizmo::draw(const Frame& frame, uint32_t operations, int32_t highlighted) const {
    if (drawList_ == nullptr || !frame.visible)
        return;
    const auto colour = [&](int32_t handle, ImU32 own) {
        return handle == highlighted ? highlightColour : own;
    };
    for (int axis = 0; axis < 3; ++axis) {
        const Vector& direction = frame.axes[static_cast<size_t>(axis)];
        const ImU32 own = axisColours[axis];
        // The three bits of a kind lie in axis order, so RotateX << 2 is RotateZ, which pairs with
        // handle 3 + 2 = 5. The ring comes before the projection of the axis end, since parts of
        // it can show when that end does not.
        if ((operations & (RotateX << axis)) != 0)
            drawRing(drawList_, frame, direction, colour(rotateHandle + axis, own));
        ImVec2 end;
        if (!frame.project(frame.centre + direction * frame.handleWorld, end))
            continue;
        if ((operations & (TranslateX << axis)) != 0) {
            const ImU32 c = colour(translateHandle + axis, own);
            drawList_->AddLine(frame.centrePixel, end, c, 3.0f);
            drawArrowHead(drawList_, frame.centrePixel, end, c);
        }
        if ((operations & (ScaleX << axis)) != 0) {
            const ImU32 c = colour(scaleHandle + axis, own);
            drawList_->AddLine(frame.centrePixel, end, c, 3.0f);
            drawList_->AddRectFilled({end.x - 5.0f, end.y - 5.0f}, {end.x + 5.0f, end.y + 5.0f}, c);
        }
    }
    // Drawn directly in pixels: handles of 90 pixels give a radius of 108.
    if ((operations & RotateScreen) != 0)
        drawList_->AddCircle(frame.centrePixel, screenRingScale * frame.handlePixels,
                             colour(screenHandle, screenColour), ringSegments, 2.0f);
}

} // namespace hv::editor::gizmo
