/*
 * Picks the objects of a map's package that are to be exported, and fixes their order in the
 * table. Every candidate passes through admit, which filters it, loads it, registers it with the
 * package writer and puts it on a shared queue. seed fills that queue and walk drains it,
 * admitting what each object reaches through its outer, its properties and its native fields, so
 * seed has to run first.
 */
#include "mapfiles/MapWriterSteps.h"

#include "ai/AIEventSaveHooks.h"
#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectReferences.h"
#include "package/PackageWriter.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

namespace hv::mapwriter {

MapExports::MapExports(PackageWriter& writer, ULevel& level)
    : writer_(writer), level_(level), package_(level.outermost()), actorClass_(findClass("Engine.Actor")) {
    for (UObject* actor : level.actors)
        if (actor)
            liveActors_.insert(actor);
}

void MapExports::admit(UObject* object) {
    if (!object || object->pendingKill || object == package_ || object->outermost() != package_)
        return;
    // Actors the level no longer lists are dropped, whatever still points at them.
    if (actorClass_ && object->isA(actorClass_) && !liveActors_.contains(object))
        return;
    // Ends cycles: an object reached again, by whatever path, keeps its first place in the table
    // and is not queued twice.
    if (writer_.isExport(object))
        return;
    // Loaded before it is queued, because walk reads the object's properties and native fields to
    // find what else to admit.
    preloadObject(object);
    writer_.addExport(object, object->outer == package_ ? nullptr : object->outer);
    queue_.push_back(object);
}

void MapExports::seed() {
    admit(&level_);
    // What the previous file held keeps its place at the front of the table.
    Linker* linker = level_.linker;
    if (linker && linker->packageObject == package_) {
        const auto exportCount = static_cast<int32_t>(linker->packageFile().exports().size());
        // Export references count from 1, so a file with 3 exports is read through references 1, 2
        // and 3.
        for (int32_t reference = 1; reference <= exportCount; ++reference)
            admit(linker->objectAt(reference));
    }
    flushLoadQueue();
}

void MapExports::walk() {
    while (!queue_.empty()) {
        UObject* object = queue_.front();
        queue_.pop_front();
        // admit hands the outer to the writer without admitting it, so the outer gets its own
        // entry here.
        if (object->outer != package_)
            admit(object->outer);
        const UClass* cls = object->objectClass;
        // A block smaller than the class size is skipped, as the class's property offsets could
        // reach past its end.
        if (cls && object->propertyBlock && object->propertyBlockSize >= cls->size)
            forEachObjectReference(cls, object->propertyBlock, [this](UObject* target) { admit(target); });
        admitReferences(object);
    }
}

void MapExports::admitReferences(UObject* object) {
    // These references sit in native C++ fields, which the property walk above does not visit.
    if (auto* level = dynamic_cast<ULevel*>(object)) {
        for (UObject* actor : level->actors)
            admit(actor);
        admit(level->model);
        for (const ReachSpec& reach : level->reachSpecs) {
            admit(reach.start);
            admit(reach.end);
        }
        for (UObject* block : level->textBlocks)
            admit(block);
    } else if (auto* model = dynamic_cast<UModel*>(object)) {
        admit(model->polys);
        for (const BspSurf& surf : model->surfs)
            admit(surf.actor);
        for (const ZoneProperties& zone : model->zones)
            admit(zone.zoneActor);
        for (UObject* light : model->lights)
            admit(light);
        // A texture of the map's own package that only surfaces use would otherwise be stored as none.
        for (const BspSurf& surf : model->surfs)
            admit(surf.texture);
    } else if (auto* polys = dynamic_cast<UPolys*>(object)) {
        for (const Poly& poly : polys->polys)
            admit(poly.actor);
        for (const Poly& poly : polys->polys)
            admit(poly.texture);
    } else {
        // The level's AI event manager holds its types and events outside its properties.
        collectAIEventReferences(object, [this](UObject* reached) { admit(reached); });
    }
}

} // namespace hv::mapwriter
