// The edited brush's undoable edits: each is one labelled transaction and leaves its status.
#include "editor/brushtools/BrushTools.h"
#include "editor/level/Document.h"

#include "package/ExportObjects.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/BrushCoords.h"

namespace hv::editor {

namespace {

void loadWhole(UObject* object) {
    preloadObject(object);
    flushLoadQueue();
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
    EditorHistory& history = document_.history();
    history.begin(document_.level(), {actor}, label);
    const bool done = edit(actor);
    if (done) {
        history.commit();
    } else {
        if (history.pending)
            EditorHistory::apply(*history.pending, EditorHistory::Side::Before);
        history.cancel();
    }
    host_.forgetBrushEdges(actor);
    document_.setStatus(done ? label : label + " failed");
    return done;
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
    EditorHistory& history = document_.history();
    history.begin(document_.level(), {actor, model, model->polys}, label);
    const bool done = edit(actor, *model);
    if (done) {
        history.commit();
    } else {
        // An edit may give up half-way: what it changed goes back before the transaction is dropped.
        if (history.pending)
            EditorHistory::apply(*history.pending, EditorHistory::Side::Before);
        history.cancel();
    }
    host_.forgetBrushEdges(actor);
    document_.setStatus(done ? label : label + " failed");
    return done;
}

} // namespace hv::editor
