#pragma once

#include "core/PropertyKind.h"

#include <cstdint>

namespace hv {

class UProperty;
class UStruct;

// What export and import of the text form of values share. The operations
// themselves are UProperty::exportText and UProperty::importText.

// StrProperty and StringProperty: their text stands in double quotes inside a struct's text.
bool isStringKind(PropertyKind kind);

// Address of element `index` of a member inside a value of the struct; null when the index or the member's
// place does not lie inside the value.
const uint8_t* structMemberElement(const UStruct& structType, const UProperty& member, const uint8_t* value,
                                   int64_t index);

} // namespace hv
