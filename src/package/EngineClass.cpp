/*
 * Searches the Engine package first, so a class found there wins over the in-memory one of that
 * name.
 */
#include "package/EngineClass.h"

#include "core/Name.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"

#include <string>

namespace hv {

UClass* findEngineClass(std::string_view shortName) {
    if (UClass* found = findClass("Engine." + std::string(shortName)))
        return found;
    return intrinsicClass(Name(shortName));
}

} // namespace hv
