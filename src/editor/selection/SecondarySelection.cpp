// The selected actors other than the primary one, marked in the perspective pane.
#include "editor/viewports/BrushOutlines.h"
#include "editor/program/Editor.h"

#include "brush/BrushActor.h"

namespace hv::editor {

void Editor::drawSecondarySelection(ImDrawList* drawList, const ImVec2& origin, const ImVec2& size) {
    for (UObject* actor : document.selectedActors()) {
        if (actor == document.selection().primary())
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
