#pragma once

#include "core/Name.h"

#include <cstdint>
#include <string_view>

namespace hv {

class UClass;
class UObject;

// A new object of the class, made in memory: the native type of the nearest class up the chain with a
// factory (else a plain object), with a copy of the class's defaults and its built-in properties written,
// registered but not queued. A None name is replaced by a generated one; a given name is taken as it is.
UObject* newObject(UClass* cls, UObject* outer, Name name, uint32_t objectFlags);

// The object a path names, loaded, or null. "Name" searches every object in memory; "Package.Name" and
// "Package.Group.Name" search the package's exports when the package is loaded (this never loads one),
// else the objects in memory whose outermost object is that package. A class, when given, must match.
UObject* findObject(std::string_view path, UClass* cls);

// As findObject, after opening the package the path names; then loads everything the lookup queued.
// With the metaclass as the class it is the class lookup, and nothing more is loaded.
UObject* loadObject(std::string_view path, UClass* cls);

} // namespace hv
