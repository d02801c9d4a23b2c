#include "world/NamedProperty.h"

#include "core/UObject.h"

namespace hv {

uint8_t* namedPropertyValue(UObject* object, Name name) {
    return object ? object->propertyValue(name, 0) : nullptr;
}

} // namespace hv
