#pragma once

#include "core/Name.h"

#include <cstdint>

namespace hv {

class UObject;

// Reads of the script properties that native resource code looks at. A property that is missing, lies
// outside the object's block or (for objects) is not an object reference reads as zero or null; no read
// goes past the property's own element.

// The first element's bytes, up to four, as a little-endian word.
uint32_t scriptPropertyWord(const UObject& object, Name property);
// The object that an object or class property refers to.
UObject* scriptPropertyObject(const UObject& object, Name property);

} // namespace hv
