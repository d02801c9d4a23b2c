// The edited brush's undoable edits: each is one labelled transaction and leaves its status.
#include "editor/brushtools/BrushTools.h"
#include "editor/level/Document.h"

#include "package/ExportObjects.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

namespace hv::editor {

namespace {

void loadWhole(UObject* object) {
    preloadObject(object);
    flushLoadQueue();
}

// Runs the edit as one transaction over the objects: committed when it succeeds; otherwise what it changed
// (an edit may give up half-way) goes back before the transaction is dropped. The status is the label, or
// the label and " failed".
bool recordBrushEdit(Document& document, const BrushTools::Host& host, UObject* actor,
                     const std::vector<UObject*>& objects, const std::string& label,
                     const std::function<bool()>& edit) {
    EditorHistory& history = document.history();
    history.begin(document.level(), objects, label);
    const bool done = edit();
    if (done) {
        history.commit();
    } else {
        if (history.pending)
            EditorHistory::apply(*history.pending, EditorHistory::Side::Before);
        history.cancel();
    }
    host.forgetBrushEdges(actor);
    document.setStatus(done ? label : label + " failed");
    return done;
}

} // namespace

BrushTools::BrushTools(Document& document, Host host) : document_(document), host_(std::move(host)) {}

bool BrushTools::editBrushActor(const std::string& label, const ActorEdit& edit) {
    return editBrushActorIf(label, [&edit](UObject* actor) {
        edit(actor);
        return true;
    });
}

bool BrushTools::editBrushActorIf(const std::string& label, const std::function<bool(UObject* actor)>& edit) {
    UObject* actor = document_.editBrush();
    if (actor == nullptr) {
        document_.setStatus("no brush to edit");
        return false;
    }
    return recordBrushEdit(document_, host_, actor, {actor}, label, [&] { return edit(actor); });
}

bool BrushTools::editBrushModel(const std::string& label, const ModelEdit& edit) {
    UObject* actor = document_.editBrush();
    UModel* model = actor != nullptr ? brushModelOf(*actor) : nullptr;
    if (model == nullptr) {
        document_.setStatus("no brush to edit");
        return false;
    }
    loadWhole(model);
    if (model->polys == nullptr) {
        document_.setStatus("brush has no polygons");
        return false;
    }
    loadWhole(model->polys);
    return recordBrushEdit(document_, host_, actor, {actor, model, model->polys}, label,
                           [&] { return edit(actor, *model); });
}

} // namespace hv::editor
