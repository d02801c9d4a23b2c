#pragma once

#include "core/Name.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace hv {
class UClass;
class UObject;
class UStruct;
} // namespace hv

namespace hv::compiler {

// The classes and plain structs a package compile knows, by name. It follows the global object list:
// every scan adds the objects created since the last one.
class ClassRegistry {
public:
    // A class goes into `classes`, a plain struct into `structs`, anything else is ignored. A taken name
    // keeps the preferred object (isPreferredObject); a deleted entry is always replaced.
    void add(UObject* object);
    void addIfLive(UObject* object);
    // Adds the live objects of the global object list from the cursor on.
    void scan();
    void scanAndAdd(UStruct* structType);

    // The plain struct of that name, loaded; null for an unknown name or None.
    UStruct* findStruct(std::string_view text);
    // A class by name, by dotted path (through findObjectByPath) or, for an intrinsic class name, the
    // intrinsic class; null when there is none.
    UClass* findClass(std::string_view text);

    uint64_t cursor = 0;
    std::unordered_map<Name, UClass*> classes;
    std::unordered_map<Name, UStruct*> structs;
};

} // namespace hv::compiler
