#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ObjectSystem.h"

#include <cstring>

namespace hv {

namespace {

// Writes `bytes` at the property's offset when they fit in the block.
void writeBuiltin(UObject& object, const UProperty* property, const void* bytes, int64_t length) {
    if (!property || property->offset < 0 || property->offset + length > object.propertyBlockSize)
        return;
    std::memcpy(object.propertyBlock + property->offset, bytes, static_cast<size_t>(length));
}

} // namespace

void UObject::syncBuiltinProperties() {
    const ObjectSystem& system = objectSystem();
    if (!propertyBlock || !system.nameProperty || !objectClass ||
        objectClass->size < system.nameProperty->offset + 4)
        return;
    uint32_t nameIndex = name.index();
    writeBuiltin(*this, system.nameProperty, &nameIndex, sizeof nameIndex);
    writeBuiltin(*this, system.classProperty, &objectClass, sizeof objectClass);
    writeBuiltin(*this, system.outerProperty, &outer, sizeof outer);
    writeBuiltin(*this, system.objectFlagsProperty, &objectFlags, sizeof objectFlags);
}

} // namespace hv
