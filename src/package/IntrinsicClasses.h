#pragma once

#include "core/Name.h"

namespace hv {

class UClass;

// The intrinsic class of that name, made in memory on first demand and the
// same object on every later call; for "Object" the class Core.Object.
UClass* intrinsicClass(Name name);

// The class "Class".
UClass* metaClass();

} // namespace hv
