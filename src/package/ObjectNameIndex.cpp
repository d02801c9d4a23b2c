/*
 * Reads and updates the object system's lists of positions by name, which registerObject also
 * fills; a rename moves a position between two lists.
 */
#include "package/ObjectNameIndex.h"

#include "core/UObject.h"
#include "package/ObjectSystem.h"

#include <algorithm>

namespace hv {

std::span<const uint32_t> objectsNamed(Name name) {
    const auto& index = objectSystem().objectsByName;
    auto found = index.find(name);
    if (found == index.end())
        return {};
    // The span views the stored list, so registering or renaming objects under this name can
    // invalidate it.
    return found->second;
}

void renameObject(UObject* object, Name name) {
    ObjectSystem& system = objectSystem();
    const uint32_t position = object->objectIndex;
    // An object not found at its own position only gets the new name.
    const bool registered = position != 0 && position < system.objects.size() && system.objects[position] == object;
    if (registered && object->name != name) {
        std::vector<uint32_t>& from = system.objectsByName[object->name];
        from.erase(std::remove(from.begin(), from.end(), position), from.end());
        if (from.empty())
            system.objectsByName.erase(object->name);
        // Kept ascending, so the first match by name is still the first in the object list.
        std::vector<uint32_t>& to = system.objectsByName[name];
        // Inserting position 5 into {2, 9} gives {2, 5, 9}.
        to.insert(std::lower_bound(to.begin(), to.end(), position), position);
    }
    object->name = name;
}

} // namespace hv
