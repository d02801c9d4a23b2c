#pragma once

#include "core/Name.h"

#include <cstdint>

namespace hv {

class UObject;

// Element 0 of the object's script property of that name, for properties no offset table binds; null for
// a null object or a class without the property. Callers keep the name in a namespace-scope constant, so
// it is interned before main runs and no lookup table grows while scripts run.
uint8_t* namedPropertyValue(UObject* object, Name name);

} // namespace hv
