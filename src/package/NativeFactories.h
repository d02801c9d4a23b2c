#pragma once

#include "core/Name.h"
#include "package/ObjectSystem.h"

#include <memory>

namespace hv {

class UClass;
class UObject;

// Stores the factory of a native class under the class's bare name; a later
// registration for the same name replaces the earlier one.
void registerFactory(Name className, NativeFactory factory);

// A new object of the native type of the nearest class up the chain that has a
// factory, or a plain object; not named, placed or registered.
std::unique_ptr<UObject> constructNativeObject(const UClass* cls);

} // namespace hv
