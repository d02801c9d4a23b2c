/*
 * Chooses the objects of the running level that belong in a saved level file and hands them to a
 * package writer. The level, its live actors and the models come first; a breadth-first walk from
 * the actors then adds what they reach through outers and references, as far as a filter admits
 * it. Selection has to finish before writing starts, because the writer asks the import rule about
 * references to objects that are not exports. Callbacks give the writer the rules for flags,
 * imports and native data.
 */
#include "world/saves/LevelSave.h"
#include "world/saves/LevelSaveSteps.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectReferences.h"
#include "package/PackageWriter.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/saves/SaveDirectories.h"
#include "world/saves/SaveGameHooks.h"

#include <deque>
#include <exception>
#include <unordered_set>

namespace hv::savegame {

namespace {

// The player's own actors: the entry itself and this many owners above it are compared with the player.
constexpr int ownerLinksToPlayer = 32;

bool usable(const UObject* object) {
    return object && !object->pendingKill;
}

// Needs a non-null object. Until the engine's actor class is known, nothing counts as an actor.
bool isActor(const UObject* object) {
    const UClass* actor = engineClasses().actor;
    return actor && object->isA(actor);
}

// Climbs the owner chain from the actor itself, so the player matches at step 0 and something it
// carries directly at step 1. The bound also ends the climb when owners form a ring.
bool ownedByPlayer(UObject* actor, const UObject* player) {
    UObject* link = actor;
    for (int i = 0; i <= ownerLinksToPlayer && link; ++i) {
        if (link == player)
            return true;
        link = scriptValueAt<UObject*>(*link, offsets::Actor::Owner);
    }
    return false;
}

// Chooses the exports: the level, the actors, the models, then breadth first what the actors reach.
class SavedExports {
public:
    SavedExports(PackageWriter& writer, World& world, UObject* levelPackage,
                 std::unordered_set<const UObject*> excluded)
        : writer_(writer), world_(world), package_(levelPackage), excluded_(std::move(excluded)) {}

    void choose() {
        // The level and the models are exported without being queued, so the walk does not follow
        // their property references; the queue starts with the actors alone.
        writer_.addExport(world_.level, world_.level->outer);
        for (UObject* actor : world_.actors) {
            if (!usable(actor) || excluded_.contains(actor))
                continue;
            // The export test keeps an actor that is listed twice from being added twice.
            if (!writer_.isExport(actor) && !isTransientObject(actor)) {
                writer_.addExport(actor, actor->outer);
                queue_.push_back(actor);
            }
        }
        // Models and polygon lists have to be added here, because admit refuses them as shared
        // content when the walk meets them.
        addModel(world_.level->model);
        for (UObject* actor : world_.actors)
            if (usable(actor) && writer_.isExport(actor))
                addModel(dynamic_cast<UModel*>(scriptValueAt<UObject*>(*actor, offsets::Actor::Brush)));
        walk();
    }

private:
    // A model of the level's own package, loaded whole, and its polygon list under the same test.
    void addModel(UModel* model) {
        // A model that is null, already exported or from another package ends here; if it was
        // exported earlier, its polygon list was handled then.
        if (!addOwn(model))
            return;
        addOwn(model->polys);
    }

    bool addOwn(UObject* object) {
        if (!object || writer_.isExport(object) || object->outermost() != package_)
            return false;
        // The writer stores the object from memory, so its data must be loaded first. Loading may
        // throw, which saveLevel turns into an error text.
        preloadObject(object);
        writer_.addExport(object, object->outer);
        return true;
    }

    // An object is queued when it becomes an export, and admit turns exports away. Each is
    // therefore visited once, and references that run in a circle, A to B to A, still let the
    // queue run empty.
    void walk() {
        const auto consider = [this](UObject* object) { admit(object); };
        while (!queue_.empty()) {
            UObject* object = queue_.front();
            queue_.pop_front();
            admit(object->outer);
            const UClass* cls = object->objectClass;
            // A block smaller than the class size is skipped, since following the class's
            // properties could read past its end.
            if (cls && object->propertyBlock && object->propertyBlockSize >= cls->size)
                mapwriter::forEachObjectReference(cls, object->propertyBlock, consider);
            // The hook is optional; the references it supplies pass through the same filter as
            // those from properties.
            if (saveGameHooks().collectAIEventReferences)
                saveGameHooks().collectAIEventReferences(object, consider);
        }
    }

    // Objects of the level that are neither actors nor shared content: made at run time, loaded from a
    // saved level, or of the level's own package.
    void admit(UObject* object) {
        if (!usable(object) || writer_.isExport(object) || !object->objectClass || !object->outer)
            return;
        // Actors enter through the actor list alone. One that was left out with the player thus
        // stays out even when a saved object refers to it.
        if (isActor(object) || isTransientObject(object) || isResourceObject(object))
            return;
        if (object->linker && !object->linker->saveGame && object->outermost() != package_)
            return;
        writer_.addExport(object, object->outer);
        queue_.push_back(object);
    }

    PackageWriter& writer_;
    World& world_;
    UObject* package_;
    std::unordered_set<const UObject*> excluded_;
    std::deque<UObject*> queue_;
};

} // namespace

bool saveLevel(World& world, const std::filesystem::path& file, bool keepPlayer, std::string* error) {
    if (!world.level) {
        if (error)
            *error = "no level loaded";
        return false;
    }
    UObject* player = world.player();
    // Stays empty when the player is kept or there is none, and then no actor is held back for its
    // owner.
    std::unordered_set<const UObject*> excluded;
    if (!keepPlayer && player)
        for (UObject* actor : world.actors)
            if (usable(actor) && ownedByPlayer(actor, player))
                excluded.insert(actor);

    PackageWriter writer(Name("SaveGame"));
    SavedLevel save{&world, world.level->outermost(), player, mapBaseName(world.url)};
    try {
        // Loading what the level has not loaded yet reads its package, which may fail.
        SavedExports(writer, world, save.levelPackage, std::move(excluded)).choose();
        // Queued loads finish inside the try block, so a failure among them is reported like one
        // during selection and nothing is written.
        flushLoadQueue();
    } catch (const std::exception& failure) {
        if (error)
            *error = failure.what();
        return false;
    }

    // The callbacks hold `save` by reference, which works because the write below runs before it
    // goes out of scope.
    writer.setExportFlags([&save](UObject* object) { return savedExportFlags(save, *object); });
    writer.setImportFilter([](UObject* object) { return mayImportIntoSavedLevel(object); });
    writer.setSerializer([&save](PackageWriter& w, UObject* object, Writer& out) {
        writeSavedObjectData(save, w, object, out);
    });
    return writer.write(file, error);
}

} // namespace hv::savegame
