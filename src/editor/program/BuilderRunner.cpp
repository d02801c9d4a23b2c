/*
 * Runs a caller's build step on the builder brush as one history transaction, loading the model
 * and its polygons first, then committing or cancelling by the step's result and reporting the
 * outcome in the status.
 */
#include "editor/program/Editor.h"

#include "package/ExportObjects.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

namespace hv::editor {

bool Editor::buildFromBuilder(const std::string& label, const BuilderStep& step) {
    UObject* brush = document_.builderBrush();
    if (brush == nullptr) {
        document_.setStatus("no builder brush");
        return false;
    }
    // A brush without a model still gets its transaction: the step reports the missing model itself.
    UModel* model = brushModelOf(*brush);
    UObject* polys = nullptr;
    if (model != nullptr) {
        preloadObject(model);
        flushLoadQueue();
        polys = model->polys;
        if (polys != nullptr) {
            preloadObject(polys);
            flushLoadQueue();
        }
    }
    // The model and polys may be null here.
    document_.history().begin(document_.level(), {brush, model, polys}, label);
    std::string error;
    const bool built = step(brush, error);
    if (built)
        document_.history().commit();
    else
        document_.history().cancel();
    // Needed after a cancel too, since the step may have altered the brush before it failed.
    viewports_.forgetBrushOutline(brush);
    document_.setStatus(built ? "built " + label : error);
    return built;
}

} // namespace hv::editor
