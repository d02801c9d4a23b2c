#include "editor/program/Editor.h"

namespace hv::editor {

bool Editor::toCameraSpace(const Vector& p, CameraPoint& out) const {
    out = editor::toCameraSpace(camera, p);
    return out.depth > nearPlaneDepth;
}

ImVec2 Editor::projectToScreen(const CameraPoint& c, const ImVec2& origin, const ImVec2& size) const {
    return editor::projectToScreen(camera, c, origin, size);
}

Vector Editor::pickRay(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size) const {
    return editor::pickRay(camera, mouse, origin, size);
}

void Editor::drawWorldSegment(ImDrawList* drawList, const Vector& a, const Vector& b, const ImVec2& origin,
                              const ImVec2& size, ImU32 colour) const {
    CameraPoint ca;
    CameraPoint cb;
    toCameraSpace(a, ca);
    toCameraSpace(b, cb);
    if (!clipToNearPlane(ca, cb))
        return;
    drawList->AddLine(projectToScreen(ca, origin, size), projectToScreen(cb, origin, size), colour, 1.5f);
}

} // namespace hv::editor
