// The Z clip of the top view: which actors and brush edges an orthographic view leaves out.
#include "editor/selection/ActorFilters.h"
#include "editor/program/Editor.h"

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

bool Editor::actorZClipped(UObject* actor, const OrthoView& view) const {
    if (actor == nullptr)
        return true;
    if (isHiddenInEditor(*actor))
        return true;
    // A brush is cut edge by edge instead (segmentInZClip).
    if (!zClipEnabled || showsZ(view) || isBrushActor(*actor))
        return false;
    const float z = scriptValueAt<Vector>(*actor, offsets::Actor::Location).z;
    return z < zClipMin || z > zClipMax;
}

bool Editor::zClipCutsEdges(const OrthoView& view) const {
    return zClipEnabled && !showsZ(view);
}

bool Editor::segmentInZClip(const OrthoView& view, WorldSegment& segment) const {
    if (!zClipCutsEdges(view))
        return true;
    return clipSegmentZ(segment.a, segment.b, zClipMin, zClipMax);
}

} // namespace hv::editor
