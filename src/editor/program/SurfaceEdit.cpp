// Every undoable edit of the selected surfaces runs through here.
#include "editor/program/SurfaceEdit.h"
#include "editor/program/Editor.h"

#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "render/scene/SceneRenderer.h"
#include "world/build/BrushCoords.h"

namespace hv::editor {

std::vector<UObject*> surfaceEditObjects(UModel& model, const SurfaceSelection& selection) {
    std::vector<UObject*> objects{&model};
    for (int32_t index : selection) {
        // A selection index that doesn't fit the surface array is skipped; the sign is tested
        // first because a negative index cast to size_t would become huge.
        if (index < 0 || static_cast<size_t>(index) >= model.surfs.size())
            continue;
        UObject* actor = model.surfs[index].actor;
        UModel* brush = actor != nullptr && actor->propertyBlock != nullptr ? brushModelOf(*actor) : nullptr;
        if (brush != nullptr && brush->polys != nullptr)
            objects.push_back(brush->polys);
    }
    return objects;
}

bool surfaceEdit(Editor& editor, const std::string& label,
                 const std::function<void(UModel& model, const SurfaceSelection& selection)>& edit) {
    Document& document = editor.document();
    const SurfaceSelection& selection = document.selection().surfaces();
    // These checks come before begin, so a refused edit never leaves a step open in the history.
    if (document.level() == nullptr || document.level()->model == nullptr || selection.empty()) {
        document.setStatus("no surfaces selected");
        return false;
    }
    UModel& model = *document.level()->model;
    // The history gets the objects before the edit touches them, because undo needs their earlier
    // state. An edit that changes anything outside this list would not be covered by the step.
    document.history().begin(document.level(), surfaceEditObjects(model, selection), label);
    edit(model, selection);
    document.history().commit();
    // Comes after the edit, so that the renderer's next buffers are made from the changed
    // surfaces.
    if (editor.sceneRenderer())
        editor.sceneRenderer()->releaseLevel();
    document.setStatus(label + " on " + std::to_string(selection.size()) + " surfaces");
    return true;
}

} // namespace hv::editor
