// The Z clip of the top view: which actors and brush edges an orthographic view leaves out.
#include "editor/selection/ActorFilters.h"
#include "editor/viewports/Viewports.h"

#include "brush/BrushActor.h"
#include "brush/ViewMaths.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"

namespace hv::editor {

namespace {

bool showsZ(const OrthoView& view) {
    return view.horizontalAxis == 2 || view.verticalAxis == 2;
}

} // namespace

bool Viewports::actorZClipped(UObject* actor, const OrthoView& view) const {
    if (actor == nullptr)
        return true;
    if (isHiddenInEditor(*actor))
        return true;
    // A brush is cut edge by edge instead (segmentInZClip).
    if (!zClipEnabled_ || showsZ(view) || isBrushActor(*actor))
        return false;
    const float z = scriptValueAt<Vector>(*actor, offsets::Actor::Location).z;
    return z < zClipMin_ || z > zClipMax_;
}

bool Viewports::zClipCutsEdges(const OrthoView& view) const {
    return zClipEnabled_ && !showsZ(view);
}

bool Viewports::segmentInZClip(const OrthoView& view, WorldSegment& segment) const {
    if (!zClipCutsEdges(view))
        return true;
    return clipSegmentZ(segment.a, segment.b, zClipMin_, zClipMax_);
}

} // namespace hv::editor
