/*
 * Copies an object's name, class, outer and flags from its C++ members into its property block, at
 * the offsets of the matching script properties. The copy goes one way and is taken at the time of
 * the call, so a later change to a member needs another call.
 */
#include "package/PropertyBlock.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ObjectSystem.h"

#include <cstring>

namespace hv {

namespace {

// Writes `bytes` at the property's offset when they fit in the block.
void writeBuiltin(UObject& object, const UProperty* property, const void* bytes, int64_t length) {
    // A property that is null or does not fit is skipped alone; the others are still written.
    if (!property || property->offset < 0 || property->offset + length > object.propertyBlockSize)
        return;
    std::memcpy(object.propertyBlock + property->offset, bytes, static_cast<size_t>(length));
}

} // namespace

void syncBuiltinProperties(UObject& object) {
    const ObjectSystem& system = objectSystem();
    // coreObjectClass sets these property pointers, so an object synced while they are null is
    // left as it is.
    if (!object.propertyBlock || !system.nameProperty || !object.objectClass ||
        object.objectClass->size < system.nameProperty->offset + 4)
        return;
    uint32_t nameIndex = object.name.index();
    writeBuiltin(object, system.nameProperty, &nameIndex, sizeof nameIndex);
    writeBuiltin(object, system.classProperty, &object.objectClass, sizeof object.objectClass);
    writeBuiltin(object, system.outerProperty, &object.outer, sizeof object.outer);
    writeBuiltin(object, system.objectFlagsProperty, &object.objectFlags, sizeof object.objectFlags);
}

} // namespace hv
