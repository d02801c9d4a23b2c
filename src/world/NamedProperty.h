#pragma once

#include "core/Name.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hv {

class UObject;

// Element 0 of the object's script property of that name, for properties no offset table binds; null for
// a null object or a class without the property. Callers keep the name in a namespace-scope constant, so
// it is interned before main runs and no lookup table grows while scripts run.
uint8_t* namedPropertyValue(UObject* object, Name name);

// The same reads and writes for data that comes from packages and saves, where a class of the same name
// may declare the property with another type: a property of another kind counts as missing. Objects are
// object or class references, strings either string kind.
UObject* namedObject(UObject* object, Name name);
// False, leaving the object alone, when it has no object or class property of that name.
bool setNamedObject(UObject* object, Name name, UObject* value);
std::optional<int32_t> namedInt(UObject* object, Name name);
std::optional<uint8_t> namedByte(UObject* object, Name name);
std::optional<Name> namedName(UObject* object, Name name);
std::optional<std::string> namedString(UObject* object, Name name);

} // namespace hv
