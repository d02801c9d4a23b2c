/*
 * Creates an actor in the current level's package, either fresh or as a copy of a template, and
 * appends it to the level's actor list. The template's property block is copied first, and then
 * the values that belong to the new actor are written over it. A copied brush also gets its own
 * model and polygons. Neither the history nor the document's actor list is touched; the caller
 * does that.
 */
#include "editor/level/Document.h"
#include "editor/level/LevelObjects.h"

#include "brush/AddBrush.h"
#include "core/ObjectFlags.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "package/EngineClass.h"
#include "package/ExportObjects.h"
#include "package/PropertyBlock.h"
#include "package/resources/ModelRebuild.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"

namespace hv::editor {

namespace {

// Gives a spawned brush a model and polygon list of its own, copied from the template's.
void giveOwnBrushModel(UObject& actor, const UObject& templateActor, UObject* package) {
    auto* templateModel =
        dynamic_cast<UModel*>(scriptValueAt<UObject*>(templateActor, offsets::Actor::Brush));
    const uint32_t modelFlags =
        templateModel != nullptr ? templateModel->objectFlags : ObjectFlags::LevelObject;
    auto* model = dynamic_cast<UModel*>(newLoadedObject(findEngineClass("Model"), package, modelFlags));
    auto* polys =
        dynamic_cast<UPolys*>(newLoadedObject(findEngineClass("Polys"), package, ObjectFlags::LevelObject));
    if (model == nullptr || polys == nullptr)
        return;
    if (templateModel != nullptr) {
        // The template's model and list may not be loaded yet; the queue is flushed before the
        // polygons are read, or the copy could miss them.
        preloadObject(templateModel);
        preloadObject(templateModel->polys);
        flushLoadQueue();
        if (templateModel->polys != nullptr && templateModel->polys != polys)
            polys->polys = templateModel->polys->polys;
    }
    model->polys = polys;
    // The bounds are refreshed only once the model has its polygon list.
    refreshBounds(*model);
    setScriptValueAt<UObject*>(actor, offsets::Actor::Brush, model);
}

bool isBrushTemplate(const UObject& actor) {
    return actor.propertyBlock != nullptr && actor.isA(Name("Actor")) && actor.isA(Name("Brush")) &&
           scriptValueAt<UObject*>(actor, offsets::Actor::Brush) != nullptr;
}

} // namespace

UObject* Document::spawnActor(UClass* cls, const Vector& location, const Rotator& rotation,
                              UObject* templateActor) {
    flushLoadQueue();
    if (level_ == nullptr || cls == nullptr)
        return nullptr;
    UObject* package = level_->outermost();
    // HasStateFrame is masked out because only the property block is taken from the template, not
    // its execution state.
    const uint32_t flags = templateActor != nullptr ? templateActor->objectFlags & ~ObjectFlags::HasStateFrame
                                                    : ObjectFlags::LevelObject;
    UObject* actor = newLoadedObject(cls, package, flags);
    if (actor == nullptr || actor->propertyBlock == nullptr)
        return nullptr;
    // A template of another class is copied only when its block holds the new class's whole layout: a
    // value of the class read from a shorter block would run past its end.
    if (templateActor != nullptr && templateActor->propertyBlock != nullptr && templateActor->isA(cls) &&
        templateActor->propertyBlockSize >= cls->size) {
        cls->copyStruct(actor->propertyBlock, templateActor->propertyBlock);
        // The copy carried the template's name, class, outer and flags.
        syncBuiltinProperties(*actor);
    }
    // These writes must follow the copy, which would otherwise put the template's placement back.
    setScriptValueAt(*actor, offsets::Actor::Location, location);
    setScriptValueAt(*actor, offsets::Actor::Rotation, rotation);
    setScriptValueAt<UObject*>(*actor, offsets::Actor::Level, levelInfo());
    // Kept null like the Region of the other live actors, whose values sit in the stash.
    setScriptValueAt<UObject*>(*actor, offsets::Actor::Region, nullptr);
    // After the copy both brushes refer to the same model, so without this a change to one would
    // show in the other.
    if (templateActor != nullptr && isBrushTemplate(*templateActor))
        giveOwnBrushModel(*actor, *templateActor, package);
    // Appended at the end, so the first entry, which levelInfo returns, keeps its place.
    level_->actors.push_back(actor);
    return actor;
}

} // namespace hv::editor
