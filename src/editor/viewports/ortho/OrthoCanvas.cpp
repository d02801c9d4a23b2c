// Grid, culling and click picking of the orthographic canvas.
#include "editor/viewports/ortho/OrthoCanvas.h"

#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"

#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

#include <cmath>

namespace hv::editor {

namespace {

constexpr ImU32 majorLineColour = 0xFF504646;
constexpr ImU32 minorLineColour = 0xFF302828;

// No canvas is this many grid lines across; a view with a broken centre or zoom draws none.
constexpr double maxGridLines = 8192.0;

// Calls `line` with the world coordinate and pixel of every grid line between centre ± half.
template <class Line> void gridLines(float centre, float half, float step, float pixelCentre, float scale, Line line) {
    // Rounding down starts at the line on or just before the near edge, so the first line can lie
    // off the canvas. With centre 100, half 300 and step 128 the numbers run from -2 to 3, giving
    // lines at -256 up to 384.
    const double first = std::floor((double{centre} - half) / step);
    const double last = std::floor((double{centre} + half) / step);
    if (!std::isfinite(first) || !std::isfinite(last) || last - first > maxGridLines)
        return;
    for (double k = first; k <= last; k += 1.0) {
        // Each coordinate comes from its line number rather than from adding step to the last one,
        // so rounding does not build up.
        const float c = static_cast<float>(k * step);
        line(c, pixelCentre + (c - centre) * scale);
    }
}

} // namespace

// At zoom 0.05 a step of 128 covers 6.4 pixels, so it doubles once to 256, which covers 12.8.
float orthoGridStep(float zoom) {
    float step = 128.0f;
    // Bounded for a zoom of 0 or below, which never reaches 12 pixels.
    for (int doubling = 0; doubling < 64 && step * zoom < 12.0f; ++doubling)
        step *= 2.0f;
    return step;
}

// The absolute value treats both sides of 0 alike. With a step of 128, 1024 leaves 0 and is major,
// while 1152 leaves 128 and is minor.
bool isMajorGridLine(float coordinate, float step) {
    return std::fmod(std::fabs(coordinate), 8.0f * step) < 0.5f;
}

void drawOrthoGrid(ImDrawList* drawList, const OrthoView& view, const ImVec2& origin, const ImVec2& size) {
    // Written as a negation so that a NaN zoom is turned away along with zero and negative ones,
    // before the divisions by zoom.
    if (!(view.zoom > 0.0f))
        return;
    const float step = orthoGridStep(view.zoom);
    const float hx = 0.5f * size.x / view.zoom;
    const float hy = 0.5f * size.y / view.zoom;
    const ImVec2 max(origin.x + size.x, origin.y + size.y);
    auto colour = [step](float c) { return isMajorGridLine(c, step) ? majorLineColour : minorLineColour; };
    gridLines(view.centre[0], hx, step, origin.x + 0.5f * size.x, view.zoom, [&](float c, float x) {
        drawList->AddLine(ImVec2(x, origin.y), ImVec2(x, max.y), colour(c), 1.0f);
    });
    // The sign goes into the scale only, so it can flip the direction of the pixels while the
    // range hy stays positive.
    gridLines(view.centre[1], hy, step, origin.y + 0.5f * size.y, view.zoom * view.verticalSign,
              [&](float c, float y) { drawList->AddLine(ImVec2(origin.x, y), ImVec2(max.x, y), colour(c), 1.0f); });
}

bool onCanvas(const ImVec2& p, const ImVec2& origin, const ImVec2& max) {
    return origin.x <= p.x && p.x <= max.x && origin.y <= p.y && p.y <= max.y;
}

UObject* nearestOrthoActor(const Document& document, const Viewports& viewports, const OrthoView& view,
                           const ImVec2& mouse, const ImVec2& origin, const ImVec2& size) {
    UObject* nearest = nullptr;
    // Squared pixels, which saves the root. Offsets of 5 and 6 give 61 and count; 8 and 0 give 64
    // and do not.
    float best = 64.0f;
    for (UObject* actor : document.actors()) {
        // Actors hidden in the editor are skipped here too, while brushes pass at any height.
        if (!actor || viewports.actorZClipped(actor, view))
            continue;
        const ImVec2 p =
            orthoToScreen(view, scriptValueAt<Vector>(*actor, offsets::Actor::Location), origin, size);
        const float dx = p.x - mouse.x;
        const float dy = p.y - mouse.y;
        const float squared = dx * dx + dy * dy;
        if (squared < best) {
            best = squared;
            nearest = actor;
        }
    }
    return nearest;
}

} // namespace hv::editor
