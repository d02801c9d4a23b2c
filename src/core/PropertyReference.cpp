/*
 * Decides whether a reference fits a property, testing the kind first, then null, then the class
 * limit.
 */
#include "core/PropertyReference.h"

#include "core/UClass.h"
#include "core/UProperty.h"

namespace hv {

bool acceptsReference(const UProperty& property, const UObject* object) {
    if (property.kind != PropertyKind::Object && property.kind != PropertyKind::Class)
        return false;
    if (!object)
        return true;
    if (property.kind == PropertyKind::Object)
        return !property.propertyClass || object->isA(property.propertyClass);
    // Here the object is itself a class, so its ancestry is tested rather than its type.
    const auto* cls = dynamic_cast<const UClass*>(object);
    return cls && (!property.metaClass || cls->isChildOf(property.metaClass));
}

} // namespace hv
