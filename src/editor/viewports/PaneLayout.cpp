// The four viewport panes: layout in the viewport area, kinds, and the private views of panes that show
// another kind than their own.
#include "editor/brushtools/BrushTools.h"
#include "editor/viewports/Viewports.h"

#include "core/ScopeExit.h"

#include <utility>

namespace hv::editor {

namespace {

std::string paneName(int32_t index) {
    return "pane" + std::to_string(index);
}

} // namespace

Viewports::Viewports(Document& document, BrushTools& brushTools,
                     const std::unique_ptr<SceneRenderer>& sceneRenderer, GLTextureCache& thumbnails,
                     Host host)
    : document_(document), brushTools_(brushTools), sceneRenderer_(sceneRenderer), thumbnails_(thumbnails),
      host_(std::move(host)) {}

void Viewports::drawPanes(const ImVec2& position, const ImVec2& size) {
    // Before any pane runs a drag frame on a brush, mode or selection that changed since the last one.
    brushTools_.endStaleComponentDrag();
    for (int32_t i = 0; i < 4; ++i) {
        paneRegions_.erase(paneKindKeywords[static_cast<size_t>(i)]);
        paneRegions_.erase(paneName(i));
    }
    const std::array<PaneRegion, 4> rects =
        viewportRects(maximisedPane_, position.x, position.y, size.x, size.y);
    for (int32_t i = 0; i < 4; ++i) {
        const PaneRegion& rect = rects[static_cast<size_t>(i)];
        if (!(rect.width > 0 && rect.height > 0))
            continue;
        drawPane(i, ImVec2(rect.x, rect.y), ImVec2(rect.width, rect.height));
    }
}

void Viewports::drawPane(int32_t index, const ImVec2& position, const ImVec2& size) {
    ViewportPane& pane = panes_[static_cast<size_t>(index)];
    const auto kind = static_cast<size_t>(pane.kind);
    currentPane_ = index;
    paneWindowName_ = std::string(paneKindNames[kind]) + "##pane" + std::to_string(index);
    paneRegionKey_ = pane.home ? std::string(paneKindKeywords[kind]) : paneName(index);
    if (pane.kind == PanePerspective) {
        // The origin and size always describe the home perspective pane, which picking outside the
        // pane drawing reads.
        const ImVec2 savedOrigin = perspectivePaneOrigin_;
        const ImVec2 savedSize = perspectivePaneSize_;
        swapPaneState(pane);
        // Also when the pane's drawing throws: the editor camera must not keep a pane's own.
        ScopeExit restore([&] {
            swapPaneState(pane);
            if (!pane.home) {
                perspectivePaneOrigin_ = savedOrigin;
                perspectivePaneSize_ = savedSize;
            }
        });
        currentRenderMode_ = pane.renderMode;
        perspectiveWindow(position, size);
    } else {
        orthoWindow(pane.home ? orthoViews_[kind] : pane.view, position, size);
    }
    auto region = paneRegions_.find(paneRegionKey_);
    if (region != paneRegions_.end())
        paneRegions_[paneName(index)] = region->second;
}

const PaneRegion* Viewports::paneRegion(const std::string& name) const {
    const auto found = paneRegions_.find(name);
    return found == paneRegions_.end() ? nullptr : &found->second;
}

void Viewports::setPaneKind(int32_t index, int32_t kind) {
    ViewportPane& pane = panes_[static_cast<size_t>(index)];
    pane.kind = kind;
    pane.home = kind == index;
    if (pane.home)
        return;
    if (kind == PanePerspective) {
        pane.cameraLocation = camera_.location;
        pane.cameraRotation = camera_.rotation;
    } else {
        pane.view = orthoViews_[static_cast<size_t>(kind)];
    }
}

void Viewports::syncPaneViews() {
    for (int32_t i = 0; i < 4; ++i) {
        ViewportPane& pane = panes_[static_cast<size_t>(i)];
        if (!pane.home)
            setPaneKind(i, pane.kind);
    }
}

void Viewports::swapPaneState(ViewportPane& pane) {
    std::swap(paneTarget_, pane.target);
    if (pane.home)
        return;
    std::swap(camera_.location, pane.cameraLocation);
    std::swap(camera_.rotation, pane.cameraRotation);
}

} // namespace hv::editor
