#pragma once

#include "core/Name.h"

#include <string_view>

namespace hv {

class UClass;

// The class "Object" of the package "Core". The first call loads Core,
// loads the class and bootstraps the core classes; throws "Core package not
// found" when no file is registered for Core.
UClass* coreObjectClass();

// Gives the intrinsic classes, the classes in memory and the objects deferred
// while Core.Object was loading their class and property block. Run once by coreObjectClass.
void bootstrapCoreClasses();

// A class by its name alone or by "Package.Class" (group names between them
// are ignored), loaded; null, silently, when there is none.
UClass* findClass(std::string_view name);

// An in-memory class deriving from the parent, registered and bound.
UClass* createSubclass(UClass* parent, Name name);

} // namespace hv
