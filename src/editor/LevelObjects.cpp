/*
 * Creates objects already marked as loaded, and tests whether an object is an actor still in use.
 */
#include "LevelObjects.h"

#include "core/UObject.h"
#include "package/ObjectLookup.h"

namespace hv::editor {

UObject* newLoadedObject(UClass* cls, UObject* outer, uint32_t flags) {
    UObject* object = cls != nullptr ? newObject(cls, outer, Name(), flags) : nullptr;
    if (object != nullptr)
        object->loaded = 1;
    return object;
}

bool isLiveActor(const UObject* object) {
    // The null test must come first, because the others dereference the object.
    return object != nullptr && object->pendingKill == 0 && object->propertyBlock != nullptr &&
           object->isA(Name("Actor"));
}

} // namespace hv::editor
