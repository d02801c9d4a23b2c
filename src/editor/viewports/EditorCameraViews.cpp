/*
 * Binds the free camera functions to the member camera_ and draws world segments by chaining them:
 * to camera space, clip, project, add the line.
 */
#include "editor/viewports/Viewports.h"

namespace hv::editor {

bool Viewports::toCameraSpace(const Vector& p, CameraPoint& out) const {
    out = editor::toCameraSpace(camera_, p);
    return out.depth > nearPlaneDepth;
}

ImVec2 Viewports::projectToScreen(const CameraPoint& c, const ImVec2& origin, const ImVec2& size) const {
    return editor::projectToScreen(camera_, c, origin, size);
}

Vector Viewports::pickRay(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size) const {
    return editor::pickRay(camera_, mouse, origin, size);
}

void Viewports::drawWorldSegment(ImDrawList* drawList, const Vector& a, const Vector& b, const ImVec2& origin,
                                 const ImVec2& size, ImU32 colour) const {
    CameraPoint ca;
    CameraPoint cb;
    toCameraSpace(a, ca);
    toCameraSpace(b, cb);
    // Clipping has to precede projection, which divides by depth; past this test both depths are
    // at least 1.
    if (!clipToNearPlane(ca, cb))
        return;
    drawList->AddLine(projectToScreen(ca, origin, size), projectToScreen(cb, origin, size), colour, 1.5f);
}

} // namespace hv::editor
