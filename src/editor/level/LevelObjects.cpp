/*
 * Decides which actors and classes the editor works with, and closes an add step that the caller
 * opened in the history.
 */
#include "editor/level/LevelObjects.h"
#include "editor/level/Document.h"

#include "core/UClass.h"
#include "core/UObject.h"

namespace hv::editor {

bool isLiveActor(const UObject* object) {
    return object != nullptr && object->pendingKill == 0 && object->propertyBlock != nullptr &&
           object->isA(Name("Actor"));
}

bool isPlaceableClass(const UClass* cls, const UClass* actorClass) {
    return cls != nullptr && (cls->classFlags & ClassFlags::Abstract) == 0 && actorClass != nullptr &&
           cls->isChildOf(actorClass);
}

bool finishAddStep(Document& document, UObject* actor, const std::string& typed) {
    if (actor == nullptr) {
        document.history().cancel();
        document.setStatus("cannot add " + typed);
        return false;
    }
    // Commit copies the level's actor list, so the new actor must already be in it. Selecting
    // comes after the refresh, once the actor is listed.
    document.history().commit();
    document.refreshActorList();
    document.selection().select(actor);
    document.setStatus("added " + actor->name.str());
    return true;
}

} // namespace hv::editor
