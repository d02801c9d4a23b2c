// The four viewport panes: layout in the viewport area, kinds, and the private views of panes that show
// another kind than their own.
#include "editor/program/Editor.h"

#include "core/ScopeExit.h"

#include <utility>

namespace hv::editor {

namespace {

std::string paneName(int32_t index) {
    return "pane" + std::to_string(index);
}

} // namespace

void Editor::paneLayout(const ImVec2& position, const ImVec2& size) {
    for (int32_t i = 0; i < 4; ++i) {
        paneRegions.erase(paneKindKeywords[static_cast<size_t>(i)]);
        paneRegions.erase(paneName(i));
    }
    const std::array<PaneRegion, 4> rects = viewportRects(maximisedPane, position.x, position.y, size.x, size.y);
    for (int32_t i = 0; i < 4; ++i) {
        const PaneRegion& rect = rects[static_cast<size_t>(i)];
        if (!(rect.width > 0 && rect.height > 0))
            continue;
        ViewportPane& pane = panes[static_cast<size_t>(i)];
        const auto kind = static_cast<size_t>(pane.kind);
        currentPane = i;
        paneWindowName = std::string(paneKindNames[kind]) + "##pane" + std::to_string(i);
        paneRegionKey = pane.home ? std::string(paneKindKeywords[kind]) : paneName(i);
        const ImVec2 rectPosition(rect.x, rect.y);
        const ImVec2 rectSize(rect.width, rect.height);
        if (pane.kind == PanePerspective) {
            // The origin and size always describe the home perspective pane, which picking outside the
            // pane drawing reads.
            const ImVec2 savedOrigin = perspectivePaneOrigin;
            const ImVec2 savedSize = perspectivePaneSize;
            swapPaneState(pane);
            // Also when the pane's drawing throws: the editor camera must not keep a pane's own.
            ScopeExit restore([&] {
                swapPaneState(pane);
                if (!pane.home) {
                    perspectivePaneOrigin = savedOrigin;
                    perspectivePaneSize = savedSize;
                }
            });
            currentRenderMode = pane.renderMode;
            perspectiveWindow(rectPosition, rectSize);
        } else {
            orthoWindow(pane.home ? orthoViews[kind] : pane.view, rectPosition, rectSize);
        }
        auto region = paneRegions.find(paneRegionKey);
        if (region != paneRegions.end())
            paneRegions[paneName(i)] = region->second;
    }
}

void Editor::setPaneKind(int32_t index, int32_t kind) {
    ViewportPane& pane = panes[static_cast<size_t>(index)];
    pane.kind = kind;
    pane.home = kind == index;
    if (pane.home)
        return;
    if (kind == PanePerspective) {
        pane.cameraLocation = camera.location;
        pane.cameraRotation = camera.rotation;
    } else {
        pane.view = orthoViews[static_cast<size_t>(kind)];
    }
}

void Editor::syncPaneViews() {
    for (int32_t i = 0; i < 4; ++i) {
        ViewportPane& pane = panes[static_cast<size_t>(i)];
        if (!pane.home)
            setPaneKind(i, pane.kind);
    }
}

void Editor::swapPaneState(ViewportPane& pane) {
    std::swap(paneTarget, pane.target);
    if (pane.home)
        return;
    std::swap(camera.location, pane.cameraLocation);
    std::swap(camera.rotation, pane.cameraRotation);
}

} // namespace hv::editor
