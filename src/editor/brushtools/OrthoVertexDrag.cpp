// Picking and dragging the edited brush's components in an orthographic pane: a click selects and starts a
// "Vertex edit" drag in the pane's plane; a release without a move steps through overlapping components.
#include "editor/brushtools/BrushTools.h"
#include "editor/level/Document.h"

#include "brush/BrushFrame.h"
#include "brush/BrushPolyRebuild.h"
#include "brush/BrushQueries.h"
#include "brush/GridSnap.h"
#include "core/VectorMath.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <algorithm>

namespace hv::editor {

namespace {

float& axisOf(Vector& v, int32_t axis) {
    return axis <= 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Below this squared brush-space offset the drag has not moved anything.
constexpr float stillSquared = 0.0001f;

} // namespace

bool BrushTools::orthoComponentClick(const std::vector<Component>& candidates, bool ctrl, int32_t pane) {
    if (document_.history().isRecording())
        return false;
    orthoPickCandidates_ = candidates;
    if (candidates.empty()) {
        if (!ctrl)
            clearComponentSelection();
        return false;
    }
    // A plain click where several components overlap keeps the selected one, so that it can be dragged; a
    // release without a move then steps on to the next.
    size_t chosen = 0;
    orthoPickCycle_ = false;
    if (componentSelection_.size() == 1) {
        const auto found = std::find_if(candidates.begin(), candidates.end(), [&](const Component& c) {
            return sameComponent(c, componentSelection_.front());
        });
        if (found != candidates.end()) {
            chosen = static_cast<size_t>(found - candidates.begin());
            orthoPickCycle_ = !ctrl && candidates.size() >= 2;
        }
    }
    const Component picked = candidates[chosen];
    selectComponent(picked, ctrl);
    // Without a frame to invert (or with a drag of the gizmo running) the click only selects.
    if (picked.empty() || !beginComponentDrag(false, "Vertex edit"))
        return true;
    orthoDragPane_ = pane;
    orthoDragStart_ = brushToWorld(*drag_.actor, picked.front());
    orthoDragPoint_ = orthoDragStart_;
    return true;
}

std::optional<Vector> BrushTools::orthoDragFrame(int32_t axisU, int32_t axisV, float du, float dv,
                                                 bool held) {
    const int32_t depthAxis = 3 - axisU - axisV;
    if (!orthoDragActive_ || drag_.model == nullptr || drag_.model->polys == nullptr || depthAxis < 0 ||
        depthAxis > 2)
        return std::nullopt;
    axisOf(orthoDragPoint_, axisU) += du;
    axisOf(orthoDragPoint_, axisV) += dv;
    // Only the pane's two axes snap: the drag never changes the depth.
    Vector snapped = snapToGrid(orthoDragPoint_);
    axisOf(snapped, depthAxis) = axisOf(orthoDragStart_, depthAxis);
    const Vector offset = worldToBrush(*drag_.actor, snapped) - worldToBrush(*drag_.actor, orthoDragStart_);
    const std::vector<Vector> positions = selectedVertexPositions();
    // Always from the polys of the start, so nothing adds up from frame to frame.
    drag_.model->polys->polys = dragStartPolys_;
    moveBrushVertices(*drag_.model, positions, offset);
    host_.forgetBrushEdges(drag_.actor);
    const bool moved = dotProduct(offset, offset) > stillSquared;
    const std::optional<Vector> hint =
        moved ? std::optional<Vector>(snapped - orthoDragStart_) : std::nullopt;
    if (held)
        return hint;

    if (!moved) {
        cancelComponentDrag();
        if (orthoPickCycle_ && !orthoPickCandidates_.empty()) {
            const size_t n = orthoPickCandidates_.size();
            const auto found = componentSelection_.empty()
                                   ? orthoPickCandidates_.end()
                                   : std::find(orthoPickCandidates_.begin(), orthoPickCandidates_.end(),
                                               componentSelection_.front());
            const size_t next = found == orthoPickCandidates_.end()
                                    ? 0
                                    : (static_cast<size_t>(found - orthoPickCandidates_.begin()) + 1) % n;
            componentSelection_ = {orthoPickCandidates_[next]};
            document_.setStatus("cycled to " + std::to_string(next + 1) + " of " + std::to_string(n) +
                                " overlapping");
        }
    } else {
        rebuildBrushPolys(*drag_.model);
        for (Component& component : componentSelection_)
            for (Vector& p : component)
                p = p + offset;
        commitComponentDrag("moved " + std::to_string(positions.size()) + " brush vertices");
    }
    orthoPickCycle_ = false;
    return hint;
}

} // namespace hv::editor
