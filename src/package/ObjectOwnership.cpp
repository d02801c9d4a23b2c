#include "package/ObjectOwnership.h"

#include "core/UClass.h"

#include <unordered_set>

namespace hv {

void freeRegisteredObjects(std::vector<UObject*>& objects) {
    std::vector<UObject*> owned;
    owned.reserve(objects.size());
    std::unordered_set<const UObject*> seen;
    for (UObject* object : objects) {
        if (object && seen.insert(object).second)
            owned.push_back(object);
    }
    objects.clear();

    // A default object belongs to its class (also one that is not listed itself).
    std::unordered_set<const UObject*> defaults;
    for (UObject* object : owned) {
        if (auto* cls = dynamic_cast<UClass*>(object); cls && cls->defaultObject)
            defaults.insert(cls->defaultObject.get());
        if (object->objectClass && object->objectClass->defaultObject.get() == object)
            defaults.insert(object);
    }

    // Values are destroyed through the layout of their class: all of them before any class goes.
    for (UObject* object : owned) {
        object->freePropertyBlock();
        object->stateFrame.reset();
    }
    for (UObject* object : owned) {
        if (!defaults.contains(object))
            delete object;
    }
}

} // namespace hv
