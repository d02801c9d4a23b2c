// The selected actors other than the primary one, marked in the perspective pane.
#include "editor/level/Document.h"
#include "editor/viewports/BrushOutlines.h"
#include "editor/viewports/Viewports.h"

#include "brush/BrushActor.h"

namespace hv::editor {

void Viewports::drawSecondarySelection(ImDrawList* drawList, const ImVec2& origin, const ImVec2& size) {
    for (UObject* actor : document_.selectedActors()) {
        if (actor == document_.selection().primary())
            continue;
        if (isBrushActor(*actor)) {
            for (const WorldSegment& segment : brushPolygons(actor))
                drawWorldSegment(drawList, segment.a, segment.b, origin, size, selectionColour);
        } else {
            drawCollisionCylinder(drawList, actor, origin, size);
        }
    }
}

} // namespace hv::editor
