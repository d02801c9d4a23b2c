// The undo step of a component drag: opened when the drag begins, committed or dropped when it ends, and
// dropped early when the brush, the mode, the selection or the level changes under a running drag.
#include "editor/brushtools/BrushTools.h"
#include "editor/level/Document.h"

#include "brush/BrushFrame.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

namespace hv::editor {

bool BrushTools::beginComponentDrag(bool gizmo, const std::string& label) {
    if (gizmoDragging_ || orthoDragActive_ || document_.history().isRecording())
        return false;
    UObject* actor = document_.editBrush();
    UModel* model = actor != nullptr ? brushModelOf(*actor) : nullptr;
    if (model == nullptr || model->polys == nullptr || !brushFrameInvertible(*actor))
        return false;
    document_.history().begin(document_.level(), {actor, model, model->polys}, label);
    dragStartPolys_ = model->polys->polys;
    drag_ = {actor, model, document_.level(), editMode_, componentSelection_};
    (gizmo ? gizmoDragging_ : orthoDragActive_) = true;
    return true;
}

void BrushTools::restoreDragStart() {
    if (drag_.model == nullptr || drag_.model->polys == nullptr)
        return;
    drag_.model->polys->polys = dragStartPolys_;
    host_.forgetBrushEdges(drag_.actor);
}

void BrushTools::commitComponentDrag(const std::string& status) {
    document_.history().commit();
    host_.forgetBrushEdges(drag_.actor);
    document_.setStatus(status);
    gizmoDragging_ = false;
    orthoDragActive_ = false;
    drag_ = {};
}

void BrushTools::cancelComponentDrag() {
    restoreDragStart();
    document_.history().cancel();
    gizmoDragging_ = false;
    orthoDragActive_ = false;
    drag_ = {};
}

bool BrushTools::endStaleComponentDrag() {
    if (!gizmoDragging_ && !orthoDragActive_)
        return false;
    if (drag_.level != document_.level()) {
        // The old level's objects, the drag's model among them, are gone with its history.
        drag_.model = nullptr;
        cancelComponentDrag();
        return true;
    }
    if (drag_.actor == document_.editBrush() && drag_.mode == editMode_ &&
        drag_.selection == componentSelection_)
        return false;
    cancelComponentDrag();
    return true;
}

} // namespace hv::editor
