// The Z clip of the top view: which actors and brush edges an orthographic view leaves out, and the verb
// that sets it.
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"
#include "editor/selection/ActorFilters.h"
#include "editor/viewports/Viewports.h"

#include "brush/BrushActor.h"
#include "brush/ViewMaths.h"
#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <limits>
#include <sstream>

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

// No status text in any case. A range of two numbers is taken as typed, in either order.
bool Viewports::zClipVerb(const CommandLine& line) {
    if (line.rest == "off") {
        zClipEnabled_ = false;
        return true;
    }
    if (line.rest == "brush") {
        UObject* builder = document_.builderBrush();
        if (builder == nullptr)
            return false;
        zClipMin_ = std::numeric_limits<float>::max();
        zClipMax_ = -std::numeric_limits<float>::max();
        for (const WorldSegment& segment : brushPolygons(builder)) {
            zClipMin_ = std::min({zClipMin_, segment.a.z, segment.b.z});
            zClipMax_ = std::max({zClipMax_, segment.a.z, segment.b.z});
        }
        zClipEnabled_ = zClipMax_ >= zClipMin_;
        return zClipEnabled_;
    }
    std::istringstream in(line.rest);
    zClipMin_ = readArgument(in, zClipMin_);
    zClipMax_ = readArgument(in, zClipMax_);
    zClipEnabled_ = true;
    return true;
}

} // namespace hv::editor
