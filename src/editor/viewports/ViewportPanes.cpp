/*
 * Sets up the starting state of the four panes and divides the viewport area into their canvases,
 * working only from the arguments.
 */
#include "editor/viewports/ViewportPanes.h"

namespace hv {

std::array<ViewportPane, 4> defaultPanes() {
    std::array<ViewportPane, 4> panes;
    for (int32_t i = 0; i < 4; ++i) {
        ViewportPane& pane = panes[static_cast<size_t>(i)];
        pane.kind = i;
        pane.view = editor::OrthoView{};
        pane.view.horizontalAxis = 0;
        pane.view.verticalAxis = 0;
        pane.view.verticalSign = 0.0f;
        pane.view.zoom = 0.08f;
    }
    return panes;
}

std::array<editor::PaneRegion, 4> viewportRects(int32_t maximised, float x, float y, float width, float height) {
    std::array<editor::PaneRegion, 4> rects{};
    // The unsigned cast turns −1 into a huge number, so a negative or too large index falls
    // through to the grid.
    if (static_cast<uint32_t>(maximised) < 4) {
        rects[static_cast<size_t>(maximised)] = {x, y, width, height};
        return rects;
    }
    const float cw = width * 0.5f;
    const float ch = height * 0.5f;
    rects[0] = {x, y, cw, ch};
    rects[1] = {x + cw, y, cw, ch};
    rects[2] = {x, y + ch, cw, ch};
    rects[3] = {x + cw, y + ch, cw, ch};
    return rects;
}

} // namespace hv
