/*
 * Builds object names from a class name and a counter, claiming each in the object system's shared
 * set before returning it.
 */
#include "package/UniqueNames.h"

#include "core/UObject.h"
#include "package/ObjectSystem.h"

#include <string>

namespace hv {

Name makeUniqueObjectName(const UObject* cls) {
    ObjectSystem& system = objectSystem();
    uint32_t& counter = system.nameCounters[cls->name];
    for (;;) {
        Name candidate(cls->name.str() + std::to_string(counter++));
        // insert tests and claims the name in one step.
        if (system.usedNames.insert(candidate).second)
            return candidate;
    }
}

} // namespace hv
